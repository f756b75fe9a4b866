// SPDX-License-Identifier: MIT
#include "html_text.h"

#include <gtest/gtest.h>

namespace brennock {
namespace {

TEST(HtmlText, MarkupShowsAsWrittenAndControlsCannotGetIn) {
    struct Case {
        std::string_view utf8;
        std::string_view html;
    };
    // The length 9 is explicit because the zero byte would otherwise end the text. Splitting the
    // literal before "bell" keeps its first letters out of the hex escape. EF BF BD is U+FFFD,
    // which replaces each control character except the tab.
    const Case cases[] = {
        {"<b>Ariel</b>", "&lt;b&gt;Ariel&lt;/b&gt;"},
        {"Tom & \"Jerry\" O'Neil", "Tom &amp; &quot;Jerry&quot; O&#39;Neil"},
        {"&lt;", "&amp;lt;"},
        {"Jos\xC3\xA9 \xE2\x82\xAC", "Jos\xC3\xA9 \xE2\x82\xAC"},
        {"a\tb", "a\tb"},
        {std::string_view("nul\0bell\x07", 9),
         "nul\xEF\xBF\xBD"
         "bell\xEF\xBF\xBD"},
        {"del\x7F", "del\xEF\xBF\xBD"},
        {"c1\xC2\x9B"
         "x\xC2\xA0y",
         "c1\xEF\xBF\xBDx\xC2\xA0y"},  // CSI goes, the no-break space stays
    };
    for (const Case& c : cases) {
        // The existing text must survive, since the function appends.
        std::string out = "before ";
        AppendHtmlText(out, c.utf8);
        EXPECT_EQ(out, "before " + std::string(c.html)) << c.utf8;
    }
}

TEST(HtmlText, NamesAreReadAsWindows1252) {
    std::string out;
    // E9 and 80 become é and the euro sign in UTF-8; 81 has no character in Windows-1252 and
    // becomes U+FFFD. Markup is escaped here too.
    AppendHtmlName(out, "Jos\xE9 <\x80>\x81");
    EXPECT_EQ(out, "Jos\xC3\xA9 &lt;\xE2\x82\xAC&gt;\xEF\xBF\xBD");
}

}  // namespace
}  // namespace brennock

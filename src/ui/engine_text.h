// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "windows1252.h"

// The one place where the engine's texts meet Qt's: names are Windows-1252 bytes, messages are
// UTF-8, paths are the platform's.
namespace brennock::ui {

inline QString FromWindows1252(std::string_view text) {
    const std::string utf8 = Windows1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToWindows1252(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToWindows1252(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

inline std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

}  // namespace brennock::ui

// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "backup_summary.h"

namespace brennock {

// The backups as brennock-tally --list-backups prints them: a heading, then one line per backup,
// newest first, with its local time, pages, kills and what restoring it would change.
[[nodiscard]] std::string BackupsTable(std::span<const BackupSummary> backups);

}  // namespace brennock

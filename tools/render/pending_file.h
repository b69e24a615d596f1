// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A file written under a temporary name in its destination folder and moved into place only
// when complete, so a failed write never leaves a partial file or replaces an existing one.
#pragma once

#include <string>

namespace orvanta {

class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { discard(); }

    // Creates the temporary file beside `finalPath`. Fails with one line in `error` when the
    // folder is missing or not writable or `finalPath` names a folder.
    bool create(const std::string& finalPath, std::string& error);

    int fd() const { return fd_; }
    const std::string& tempPath() const { return tempPath_; }
    const std::string& finalPath() const { return finalPath_; }

    // Flushes, closes and renames the temporary file to the final path.
    bool commit(std::string& error);
    // Closes and removes the temporary file; harmless when there is none.
    void discard();

  private:
    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;
};

// Removes every temporary file not yet committed or discarded. Only async-signal-safe calls:
// for the handlers of fatal signals and interrupts.
void removePendingFilesNow();

}  // namespace orvanta

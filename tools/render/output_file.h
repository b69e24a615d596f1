// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a render's file goes. A regular file, or a new name, is written under a temporary name
// in its folder and moved into place only when complete, so a failed write never leaves a
// partial file or replaces an existing one; a symbolic link is followed and its target written
// the same way, the link kept. A device, a FIFO or standard output ("-") is written straight
// through: it cannot be replaced, and the writer must not seek in it.
#pragma once

#include <string>

namespace orvanta {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // Opens the destination, or the temporary file beside it. Fails with one line in `error`
    // that names what is wrong: the folder, the name, or the file itself.
    bool create(const std::string& path, std::string& error);

    int fd() const { return fd_; }
    // Written straight through: nothing is renamed, and nothing may seek.
    bool direct() const { return direct_; }
    // The same open file as this process's standard output, so nothing else may go there.
    bool isStandardOutput() const { return standardOutput_; }
    // The path as given, or "standard output" for "-".
    const std::string& shownName() const { return shownName_; }

    // Completes the file: a temporary file is flushed, closed and renamed to the destination;
    // a direct one is closed.
    bool commit(std::string& error);
    // Closes, and removes the temporary file; harmless when there is none.
    void discard();

  private:
    bool openDirect(const std::string& target, std::string& error);

    std::string shownName_;
    std::string finalPath_;  // the destination after following links
    std::string tempPath_;
    int fd_ = -1;
    bool direct_ = false;
    bool standardOutput_ = false;
};

// Removes every temporary file not yet committed or discarded. Only async-signal-safe calls:
// for the handlers of fatal signals and interrupts.
void removePendingFilesNow();

}  // namespace orvanta

// The host's own error stream, captured while the object lives, for tests
// of what xthost says there (contract faults and the like).
#pragma once

#include <cstdio>
#include <string>

#include "xthost/terminal/screen.h"

namespace xthost_test {

class CapturedHostErrors {
public:
    CapturedHostErrors() : file_(std::tmpfile()), previous_(xthost::HostErrorStream()) {
        xthost::SetHostErrorStream(file_);
    }
    ~CapturedHostErrors() {
        xthost::SetHostErrorStream(previous_);
        std::fclose(file_);
    }
    CapturedHostErrors(const CapturedHostErrors&) = delete;
    CapturedHostErrors& operator=(const CapturedHostErrors&) = delete;

    std::string Text() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file_;
    std::FILE* previous_;
};

}  // namespace xthost_test

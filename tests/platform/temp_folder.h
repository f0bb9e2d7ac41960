// A fresh folder under the system's temporary folder (on Linux open to its
// owner only), removed with all its contents when the object goes.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>
#endif

class TempFolder {
public:
    TempFolder() {
#ifndef _WIN32
        std::string pattern = (std::filesystem::temp_directory_path() / "platform_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        path_ = pattern;
#else
        // A name nobody else has taken: creating an existing folder fails.
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("platform_test_" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
#endif
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

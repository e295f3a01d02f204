#pragma once

#include <string>

// The result of a file-system operation: success, or what failed, where and why. It may not
// be dropped unseen: a caller that means to ignore a failure says so with a (void) cast.
struct [[nodiscard]] IoStatus {
    int code = 0;      // errno value; 0 = success
    std::string step;  // what was attempted: "mkdir", "open", "read", "write", "fsync", "rename", ...
    std::string path;  // the path it was attempted on, as the caller gave it

    bool ok() const { return code == 0; }
    std::string Reason() const;   // the system's text for `code`
    std::string Message() const;  // "<step> <path>: <reason>", or "" on success

    [[nodiscard]] static IoStatus Success() { return {}; }
    [[nodiscard]] static IoStatus Failure(int code, std::string step, std::string path);
};

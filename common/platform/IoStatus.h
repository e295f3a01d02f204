#pragma once

#include <string>

// The result of a file-system operation: success, or what failed, where and why. It may not
// be dropped unseen: a caller that means to ignore a failure says so with a (void) cast.
struct [[nodiscard]] IoStatus {
    int code = 0;      // errno value; 0 = success
    std::string step;  // what was attempted: "mkdir", "open", "read", "write", "fsync", "rename", ...
    std::string path;  // the path it was attempted on, as the caller gave it

    bool ok() const { return code == 0; }
    // Every text below is Japanese (UTF-8) whatever the locale, and "" on success.
    std::string Reason() const;       // why: "ディスクの空きがありません"; the system's text for rare errors
    std::string StepText() const;     // what could not be done: "ファイルに書き込めませんでした"
    std::string Explanation() const;  // "<step text>（<reason>）"
    std::string Message() const;      // "<path>: <explanation>", or the explanation without a path

    [[nodiscard]] static IoStatus Success() { return {}; }
    [[nodiscard]] static IoStatus Failure(int code, std::string step, std::string path);
};

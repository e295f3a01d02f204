#include "common/platform/IoStatus.h"

#include <cstring>

std::string IoStatus::Reason() const {
    if (code == 0) return {};
    char buffer[256];
    // GNU strerror_r: thread-safe, and in the language of the process's locale.
    return strerror_r(code, buffer, sizeof buffer);
}

std::string IoStatus::Message() const {
    if (ok()) return {};
    std::string text = step;
    if (!path.empty()) {
        text += ' ';
        text += path;
    }
    text += ": ";
    text += Reason();
    return text;
}

IoStatus IoStatus::Failure(int code, std::string step, std::string path) {
    IoStatus status;
    status.code = code;
    status.step = std::move(step);
    status.path = std::move(path);
    return status;
}

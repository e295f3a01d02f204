/*
 * Turns an errno value, a step name and a path into Japanese text for the user. Failure stores the
 * three, and the text is put together when it is asked for: Message sets the path before
 * Explanation, which joins StepText and Reason. Both of these look the step up by its exact
 * spelling in the constant tables, so a step passed to Failure and its table entry must agree
 * letter for letter. Reason goes from the most particular source to the most general: the refused
 * kind, the step's own reason, the errno's text, the system's text.
 */
#include "common/platform/IoStatus.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

struct StepEntry {
    std::string_view step;
    const char* text;
};

// What each step of the code could not do, as a sentence the user reads.
constexpr StepEntry kSteps[] = {
    {"open", "ファイルを開けませんでした"},
    {"open folder", "フォルダーを開けませんでした"},
    {"opendir", "フォルダーを開けませんでした"},
    {"readdir", "フォルダーの中を読み取れませんでした"},
    {"read", "ファイルを読み込めませんでした"},
    {"stat", "ファイルを調べられませんでした"},
    {"create", "新しいファイルを作成できませんでした"},
    {"chmod", "ファイルのアクセス権を設定できませんでした"},
    {"write", "ファイルに書き込めませんでした"},
    {"fsync", "ファイルをディスクに書き込めませんでした"},
    {"close", "ファイルを閉じられませんでした"},
    {"rename", "ファイルを置き換えられませんでした"},
    {"fsync folder", "フォルダーの変更をディスクに書き込めませんでした"},
    {"syncfs", "ディスクへの書き込みを終えられませんでした"},
    {"mkdir", "フォルダーを作成できませんでした"},
    {"inotify", "ファイルの変更の通知を受けられませんでした"},
    {"unlink", "ファイルを削除できませんでした"},
    {"rmdir", "フォルダーを削除できませんでした"},
    {"copy", "ファイルをコピーできませんでした"},
    {"follow link", "リンクの先をたどれませんでした"},
    {"lock", "ロックできませんでした"},
    {"check", "フォルダーを使えませんでした"},
    {"write through link", "リンクを通しては書き込みません"},
    {"follow link out of the folder", "フォルダーの外を指すリンクはたどりません"},
    {"encode", "シフトJISに変換できませんでした"},
    {"convert", "シフトJISに変換できませんでした"},
    {"write read-only page", "読み取り専用のページには書き込めません"},
    {"socket", "通信の準備ができませんでした"},
    {"bind", "通信の準備ができませんでした"},
    {"listen", "通信の準備ができませんでした"},
    {"pipe", "通信の準備ができませんでした"},
    {"start", "プログラムを起動できませんでした"},
    {"wait for", "プログラムからの応答がありませんでした"},
    {"command", "命令を実行できませんでした"},
    {"find home", "ホームフォルダーが見つかりませんでした"},
    {"find group", "メニューのグループが見つかりませんでした"},
    {"group name", "メニューのグループ名に使えません"},
    {"item path", "メニュー項目のパスに使えません"},
    {"find the program of", "メニュー項目のプログラムが見つかりませんでした"},
    {"write a desktop entry for", "メニュー項目を書き込めませんでした"},
    {"use recovery folder", "控えのフォルダーを使えませんでした"},
    {"use linked recovery folder", "控えのフォルダーがシンボリックリンクのため使えませんでした"},
    {"use another's recovery folder", "控えのフォルダーがほかのユーザーのもののため使えませんでした"},
    {"use open recovery folder", "控えのフォルダーをほかのユーザーから閉ざせませんでした"},
    {"read recovery copy", "控えを読み込めませんでした"},
};

// Steps that refuse what is not a regular file end with its kind ("read FIFO", "replace folder").
struct KindEntry {
    // Compared with everything after the verb, so "special file" counts as one kind, space
    // included.
    std::string_view kind;
    const char* reason;
};
// A kind counts after "read " or "replace "; the bare step "socket" is found in kSteps instead.
constexpr KindEntry kKinds[] = {
    {"folder", "ファイルではなくフォルダーです"},
    {"FIFO", "通常のファイルではなく、名前付きパイプです"},
    {"device", "通常のファイルではなく、デバイスです"},
    {"socket", "通常のファイルではなく、ソケットです"},
    {"special file", "通常のファイルではありません"},
};

// Steps whose failure has a reason of its own, whatever the error's usual text.
struct StepReason {
    std::string_view step;
    int code;  // 0: any
    const char* reason;
};
// "check" with EACCES takes its reason from here, while with ENOTDIR it goes on to OwnReason.
constexpr StepReason kStepReasons[] = {
    {"write read-only page", 0, "読み取り専用で表示しているページです"},
    {"write through link", 0, "書き込み先がシンボリックリンクです"},
    {"follow link out of the folder", 0, "リンクの先が選んだフォルダーの外にあります"},
    {"check", EACCES, "自分だけのフォルダーではありません（ほかのユーザーのものか、ほかのユーザーも書き込めます）"},
};

// The errors a diary meets, in the program's own words.
const char* OwnReason(int code) {
    switch (code) {
    case EACCES:
    case EPERM: return "アクセスする権限がありません";
    case ENOSPC: return "ディスクの空きがありません";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EDQUOT: return "ディスクの使用量が割り当ての上限に達しています";
    case ENOENT: return "ファイルまたはフォルダーが見つかりません";
    case EISDIR: return "ファイルではなくフォルダーです";
    case ENOTDIR: return "フォルダーのあるべき場所にファイルがあります";
    case ENAMETOOLONG: return "名前が長すぎます";
    case ELOOP: return "リンクが多すぎるか、リンクが輪になっています";
    case EMLINK: return "リンクの数が上限に達しています";
    case EIO: return "ディスクの読み書きでエラーが起きました";
    case EFBIG: return "ファイルが大きすぎます";
    case EILSEQ: return "シフトJISにない文字があります";
    case EEXIST: return "同じ名前のものがすでにあります";
    case EBUSY:
    case ETXTBSY: return "使用中です";
    case ENOMEM: return "メモリーが足りません";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ETIMEDOUT: return "時間内に終わりませんでした";
    // Null makes Reason fall back on the system's text.
    default: return nullptr;
    }
}

// The kind named by a refusing step ("read FIFO", "replace folder"), if the step is one.
const KindEntry* RefusedKind(std::string_view step) {
    // The space belongs to the verb: "read" and "readdir" differ from "read " and name no kind,
    // and "read recovery copy" passes the verb but matches no entry.
    for (std::string_view verb : {std::string_view("read "), std::string_view("replace ")}) {
        if (step.substr(0, verb.size()) != verb) continue;
        for (const KindEntry& entry : kKinds)
            if (step.substr(verb.size()) == entry.kind) return &entry;
    }
    return nullptr;
}

}  // namespace

std::string IoStatus::Reason() const {
    if (code == 0) return {};
    // Other codes on such a step keep their usual reason: "read folder" with EACCES reports
    // missing permission.
    if (code == EISDIR || code == EINVAL) {
        if (const KindEntry* kind = RefusedKind(step)) return kind->reason;
    }
    // Has to come before OwnReason, which also knows EACCES and ELOOP and would hide these
    // reasons.
    for (const StepReason& entry : kStepReasons)
        if (entry.step == step && (entry.code == 0 || entry.code == code)) return entry.reason;
    if (const char* own = OwnReason(code)) return own;
    // The GNU call may return a fixed string and leave this buffer unused, so its result is what
    // counts.
    char buffer[256];
    // GNU strerror_r: thread-safe, and in the language of the process's locale.
    return strerror_r(code, buffer, sizeof buffer);
}

std::string IoStatus::StepText() const {
    if (code == 0) return {};
    for (const StepEntry& entry : kSteps)
        if (entry.step == step) return entry.text;
    // RefusedKind accepts two verbs, so a step that does not start with "replace " is a read here;
    // a third verb there needs its own text here.
    if (RefusedKind(step))
        return step.starts_with("replace ") ? "ファイルを置き換えられませんでした" : "ファイルを読み込めませんでした";
    return "ファイルを扱えませんでした";
}

std::string IoStatus::Explanation() const {
    if (ok()) return {};
    return StepText() + "（" + Reason() + "）";
}

std::string IoStatus::Message() const {
    if (ok()) return {};
    if (path.empty()) return Explanation();
    return path + ": " + Explanation();
}

// A code of 0 makes a status that counts as success, with empty texts whatever the step and path.
IoStatus IoStatus::Failure(int code, std::string step, std::string path) {
    IoStatus status;
    status.code = code;
    status.step = std::move(step);
    status.path = std::move(path);
    return status;
}

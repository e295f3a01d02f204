/*
 * Keeps the installer's dialogs and texts as constant tables, with two functions that work on
 * them. CSetupDlg and CAboutDlg read a dialog template and build a widget for each control, and
 * CSetupDlg shows the flow's messages. FormatText fills the %s places of messages and program
 * group commands; InstallFailureReason turns the result bits of a file's installation into the
 * detail text under a message.
 */
#include "res/setup/SetupResources.h"

#include "common/platform/VerInstallFile.h"

namespace {

// The order matters: CSetupDlg creates the controls and chains the focus in this order, so the sub
// folder field comes first and OK next. Icon entries have null text, since their picture comes
// from CSetupResources::Icon.
constexpr SetupControl kSetupControls[] = {
    {SetupControlKind::Edit, IDC_SUBDIR, "", 10, 55, 70, 12},
    {SetupControlKind::DefaultButton, IDOK, "OK", 170, 64, 32, 14},
    {SetupControlKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 170, 84, 32, 14},
    {SetupControlKind::Button, IDC_BROWSE, "...", 145, 85, 10, 12},
    {SetupControlKind::MessageLine, IDC_MESSAGE, "Set the installation folder.", 10, 20, 145, 15},
    {SetupControlKind::Label, IDC_STATIC, "Sub folder:", 10, 45, 32, 8},
    {SetupControlKind::Label, IDC_STATIC, "Base folder:", 10, 75, 36, 8},
    {SetupControlKind::Icon, IDC_STATIC, nullptr, 175, 17, 20, 21},
    {SetupControlKind::ReadOnlyEdit, IDC_BASEDIR, "", 10, 85, 130, 12},
    {SetupControlKind::Label, IDC_STATIC, "(注)通常は変更の必要はありません．", 10, 5, 110, 8},
};

constexpr SetupDialogTemplate kSetupDialog = {
    IDD_SETUP_DIALOG, "Setup - Videvuva", "ＭＳ Ｐゴシック", 9, 215, 115, kSetupControls,
};

constexpr SetupControl kAboutControls[] = {
    {SetupControlKind::Icon, IDC_STATIC, nullptr, 11, 17, 20, 20},
    {SetupControlKind::Label, IDC_STATIC, "Setup Version 1.01", 40, 10, 119, 8},
    {SetupControlKind::DefaultButton, IDOK, "OK", 178, 7, 50, 14},
};

constexpr SetupDialogTemplate kAboutDialog = {
    IDD_ABOUTBOX, "Setupのﾊﾞｰｼﾞｮﾝ情報", "ＭＳ Ｐゴシック", 9, 235, 55, kAboutControls,
};

}  // namespace

const SetupDialogTemplate& SetupDialog() {
    return kSetupDialog;
}

const SetupDialogTemplate& SetupAboutDialog() {
    return kAboutDialog;
}

// The & makes A the menu mnemonic and is not shown itself.
const char* const kAboutMenuText = "Setup のﾊﾞｰｼﾞｮﾝ情報(&A)...";

const char* const kSetupCaption = "Videvuva Setup";
// CSetupDlg widens itself to fit this text, kMsgFailed and kMsgDone; other texts for the message
// line are not measured.
const char* const kMsgStart = "インストールするフォルダを指定して下さい．";
const char* const kDefaultSubDir = "Diary";
const char* const kBaseDirName = "Videvuva";
const char* const kMsgRunning = "すべての Videvuva を終了して下さい．";
const char* const kMsgConfirm = "%s にインストールします．";
const char* const kMsgInstalling = "インストール中 ．．．";
const char* const kMsgCannotCreate = "フォルダが作成できません．";
const char* const kMsgFailed = "インストールに失敗しました．";
const char* const kMsgDone = "インストールが終了しました．";
const char* const kMsgCopying = "%s をインストール中．";
const char* const kMsgCannotCopy = "%s をコピーできません．";
const char* const kMsgDdeFailed = "DDE が失敗しました．";
const char* const kMsgNotAFolderName = "サブフォルダには「.」と「..」以外のフォルダ名を一つ指定して下さい．";
const char* const kMsgTooLong = "インストールするフォルダの名前が長すぎます．短い名前を指定して下さい．";
const char* const kMsgRecordFailed = "インストールしたフォルダを，メニューから起動する Videvuva に記録できません．";
const char* const kMsgUninstallConfirm =
    "%s の Videvuva をアンインストールします．\nページと休日のファイルは，そのまま残ります．";
const char* const kMsgUninstallNothing = "%s には，アンインストールするものがありません．";
const char* const kMsgUninstallDone = "アンインストールが終了しました．";
const char* const kMsgUninstallFailed = "アンインストールに失敗しました．もう一度アンインストールして下さい．";
const char* const kMsgUninstallRemoved = "%s 個のファイルとフォルダを削除しました．";
const char* const kMsgHelp =
    "Videvuva をインストールします．\n\n"
    "サブフォルダ: Videvuva を入れるフォルダの名前です．このフォルダが日記のデータフォルダにもなります．\n"
    "ベースフォルダ: サブフォルダを作る場所です．「...」ボタンで選びます．\n\n"
    "OK でインストールし，デスクトップのアプリケーションメニューに「Videvuva」グループ"
    "（Diary，Help，Readme，Uninstall）を作ります．終わったらもう一度 OK を押して下さい．";

std::string InstallFailureReason(std::uint32_t bits) {
    struct Reason {
        std::uint32_t bit;
        const char* text;
    };
    // The order is the priority. With VIF_SRCOLD and VIF_WRITEPROT both set, the first entry wins
    // and the write protection goes unmentioned.
    static constexpr Reason kReasons[] = {
        {VIF_SRCOLD, "インストール済みのファイルの方が新しいため，そのまま残しました．"},
        {VIF_DIFFLANG, "インストール済みのファイルは言語が違います．"},
        {VIF_DIFFCODEPG, "インストール済みのファイルは文字コードが違います．"},
        {VIF_DIFFTYPE, "インストール済みのファイルは種類が違います．"},
        {VIF_FILEINUSE, "インストール済みのファイルが実行中です．"},
        {VIF_WRITEPROT, "インストール済みのファイルは書き込みが禁止されています．"},
        {VIF_CANNOTREADSRC, "インストールするファイルが見つからないか，読めません．"},
        {VIF_CANNOTREADDST, "インストール済みのファイルが読めません．"},
        {VIF_OUTOFSPACE, "ディスクの空きが足りません．"},
        {VIF_CANNOTCREATE, "インストールするフォルダにファイルを作れません．"},
        {VIF_CANNOTRENAME, "ファイルを置き換えられません．"},
        {VIF_CANNOTDELETECUR, "古いファイルを削除できません．"},
    };
    for (const Reason& r : kReasons)
        if (bits & r.bit) return r.text;
    // Reached also for 0; the message box then shows no detail.
    return {};
}

const char* const kGroupName = "Videvuva";
const char* const kDdeService = "PROGMAN";
const char* const kDdeTopic = "PROGMAN";

// Filled with "Videvuva" twice this gives [CreateGroup("Videvuva", Videvuva.GRP)]. The number and
// order of the %s have to match the arguments passed.
const char* const kCmdCreateGroup = "[CreateGroup(\"%s\", %s.GRP)]";
const char* const kCmdShowGroup = "[ShowGroup(\"%s\", 1)]";
const char* const kCmdReplaceItem = "[ReplaceItem(\"%s\")]";
const char* const kCmdAddItem = "[AddItem(\"%s/%s\", \"%s\")]";

std::string FormatText(const char* format, std::span<const std::string> args) {
    std::string out;
    std::size_t next = 0;
    for (const char* p = format; *p; ++p) {
        // At a final % the second character read is the terminating null, so a lone % is copied as
        // it stands. Only the format is scanned: a %s inside an argument is kept as text.
        if (p[0] == '%' && p[1] == 's') {
            // A %s with no argument left vanishes; arguments left over are ignored.
            if (next < args.size()) out += args[next++];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

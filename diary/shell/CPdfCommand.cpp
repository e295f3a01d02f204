/*
 * Carries out the command-line PDF export from arguments to exit status. The order of steps
 * matters: the output path is made absolute before the change to the data folder, and the platform
 * is chosen before the application object is made.
 */
#include "diary/shell/CPdfCommand.h"

#include "common/platform/CurrentDirectory.h"
#include "diary/print/CPdfExport.h"
#include "diary/shell/PdfCommandLine.h"

#include <QGuiApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

int RunPdfCommand(int argc, char** argv) {
    PdfCommand command;
    std::string error;
    if (!ParsePdfCommandLine(argc, argv, &command, &error)) {
        std::fprintf(stderr, "videvuva: %s\n%s\n", error.c_str(), kPdfUsage);
        return 2;
    }
    // The output is named from where the command was given, the pages from the data folder.
    std::string output = command.output;
    if (output[0] != '/') {
        // Cleared so that an older error is not reported as the reason; if it stays 0, ENOENT
        // stands in.
        errno = 0;
        const std::string cwd = ReadCurrentDirectory();
        if (cwd.empty()) {
            const IoStatus status = IoStatus::Failure(errno != 0 ? errno : ENOENT, "open folder", ".");
            std::fprintf(stderr, "videvuva: %s\n", status.Message().c_str());
            return 1;
        }
        output = cwd + "/" + output;
    }
    // An empty variable counts as unset and leaves the working directory alone.
    if (const char* data = std::getenv("VIDEVUVA_DATA"); data && *data && chdir(data) != 0) {
        const IoStatus status = IoStatus::Failure(errno, "open folder", data);
        std::fprintf(stderr, "videvuva: データフォルダーを開けません: %s\n", status.Message().c_str());
        return 1;
    }
    // Set only when absent, so a platform chosen by the caller stays.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A count of 1 shows Qt the program name alone, keeping the command's own arguments from it.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const CPdfExport::Result result = CPdfExport::Write(output, command.request);
    if (!result.status.ok()) {
        std::fprintf(stderr, "videvuva: PDF を書き出せません: %s\n%s\n", command.output.c_str(),
                     result.status.Explanation().c_str());
        return 1;
    }
    return 0;
}

#pragma once

#include <cstddef>
#include <string>

// What import and export ask of the window around them.
class TransferSink {
public:
    virtual ~TransferSink() = default;

    // Pending holiday marks and changed pages are written, the pages stay shown. false: one
    // could not be written and the user chose to stay.
    virtual bool SaveAll() = 0;
    // The folder browser. false: Cancel; otherwise *strFolder is the chosen folder.
    virtual bool ChooseFolder(std::string* strFolder) = 0;
    // The OK / Cancel question (UTF-8). true: OK.
    virtual bool Confirm(const std::string& strText) = 0;
    // Before each file of the copy: files done of files to do. false: the user cancelled.
    virtual bool Progress(std::size_t nDone, std::size_t nTotal) = 0;
    // The copy has ended (the progress goes away).
    virtual void CopyEnded() = 0;
    // The calendar returns to today, both page views read their rows from disk again.
    virtual void ShowToday() = 0;
    // The one report at the end (UTF-8). `strReasons` lists every failure when the text could not
    // hold them all, else it is empty; `bProblems` says whether anything failed.
    virtual void Report(const std::string& strText, const std::string& strReasons, bool bProblems) = 0;
};

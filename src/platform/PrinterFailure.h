#pragma once
// Why a print job failed. Every printer failure raises 482; its description
// tells the causes apart, and PrinterFailureOf reads the cause back (for the
// words of a message, without the printer itself).

#include <QString>

namespace vb {

class VbError;

// The descriptions of a job the printer could not take, or stopped.
QString NoPrinterInstalledText();
QString PrinterStoppedText(int page);
// A job's file failed: the subject ("The PDF file '…' could not be written")
// and the file error behind it, which PrinterFailureOf reads back.
QString PrinterFileFailureText(const QString& subject, long fileError);

// Why a job failed, read from the printer's error.
struct PrinterFailure {
    enum Cause {
        NotPrinter, // the error is no printer error (482)
        NoPrinter,  // there is no printer
        File,       // the job's file could not be written
        Stopped,    // the printer stopped in the middle of the job
        Refused,    // the printer did not take the job
    } cause = NotPrinter;
    // File: the file error behind it (61 a full disk, 76 a missing folder, ...).
    long fileError = 0;
};
PrinterFailure PrinterFailureOf(const VbError& error);

} // namespace vb

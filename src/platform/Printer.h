#pragma once
// The printer object: the default printer as the program draws on it, with
// positions in twips from the paper's top-left corner, a current position
// that each printed item moves down by one line, and a current font.
//
// The default printer is the system's default CUPS printer; when the
// environment variable TARNWICK_PRINT_TO names a PDF file, that file instead
// (US Letter). With neither there is no printer, and every use of the object
// raises 482.
//
// Text is measured without a job; the job begins at the first output (a
// printed item, NewPage or an image), so the orientation can still be set
// after measuring. EndDoc sends the job: a PDF file is replaced whole, only
// then, and only once every byte of it is on the disk; a queue is handed the
// finished pages (CUPS's lp command), on its own paper. KillDoc, or any
// failure, drops the job: nothing reaches the printer and a PDF file stays as
// it was. Every printer failure raises 482; PrinterFailureOf tells why.

#include <memory>
#include <optional>
#include "PrinterFailure.h"

#include <QFontMetricsF>
#include <QString>

class QImage;
class QWidget;

namespace vb {

class VbError;

inline constexpr int vbPRORPortrait = 1;
inline constexpr int vbPRORLandscape = 2;

class Printer {
public:
    // The program's printer object.
    static Printer& Default();

    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The printer's name; 482 when there is no printer.
    QString DeviceName() const;
    // The PDF file the printer writes (host path); empty for a queue or no printer.
    QString PdfFile() const;

    QString FontName() const { return fontName_; }
    void setFontName(const QString& name) { fontName_ = name; }
    double FontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool FontBold() const { return fontBold_; }
    void setFontBold(bool bold) { fontBold_ = bold; }

    double CurrentX() const { return x_; }
    void setCurrentX(double twips) { x_ = twips; }
    double CurrentY() const { return y_; }
    void setCurrentY(double twips) { y_ = twips; }

    // The size of a text in the current font, in twips: its widest line, and
    // one line height for each of its lines.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // The paper in the current orientation, in twips.
    double Width() const;
    double Height() const;

    int Orientation() const { return orientation_; }
    // 1 portrait, 2 landscape (380 otherwise); takes effect from the next job.
    void setOrientation(int orientation);

    // Draws the item at the current position, then goes to the start of the
    // next line: x to the page's left edge, y down one line of the current
    // font, and one line more for each line break inside the item.
    void Print(const QString& item = {});
    // A number prints with a blank in place of its sign when it is not negative.
    void Print(double number);

    // Ends the page; the next output goes on a new one, from the top-left corner.
    void NewPage();
    // Sends the job. Without any output nothing is sent.
    void EndDoc();
    // Drops the job.
    void KillDoc();

    // The page being drawn in this job: 0 before the first output.
    int Page() const;

    // The whole window as it shows, one job of one page, scaled whole onto
    // the paper within the margins, its proportions kept; on landscape paper
    // when the window is wider than tall.
    void PrintWindow(QWidget& window);

    // The face that prints for a font name: the name itself when the system
    // has it, else its metric twin ("Times New Roman" -> "Liberation Serif",
    // "Arial Narrow" -> "Liberation Sans Narrow").
    static QString FaceFor(const QString& name);

    // Tests: the printer fails (482) when a job reaches the page; 0 for never.
    static void FailOnPage(int page);

private:
    class Job;
    struct Target;

    Target CurrentTarget() const;
    const QFontMetricsF& Measuring() const;
    void BeginJob();
    [[noreturn]] void FailJob(const QString& reason);
    [[noreturn]] void FailJobFile(int errnoValue);
    static void SendToQueue(Job& job);
    void DrawImage(const QImage& image);

    QString fontName_ = QStringLiteral("Arial");
    double fontSize_ = 10;
    bool fontBold_ = false;
    double x_ = 0;
    double y_ = 0;
    int orientation_ = vbPRORPortrait;
    std::unique_ptr<Job> job_;
    // The font text is measured in, kept while the settings stay the same.
    mutable std::optional<QFontMetricsF> measuring_;
    mutable QString measuredName_;
    mutable double measuredSize_ = 0;
    mutable bool measuredBold_ = false;
};


} // namespace vb

#include "Printer.h"

#include "CheckedFileDevice.h"
#include "FileBeside.h"
#include "VbError.h"
#include "VbFile.h"
#include "VbNumber.h"
#include "WinPath.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace vb {

namespace {

constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerPoint = 20;
// Text is measured at the resolution the print engine draws at.
constexpr int MeasuringDpi = 1200;
// The margin around a printed window.
constexpr double WindowMargin = 720;

int failOnPage = 0;

// A resolution-independent device to measure text on without a job.
QPaintDevice& MeasuringDevice() {
    static QBuffer nowhere;
    static QPdfWriter writer(&nowhere);
    static const bool ready = [] {
        writer.setResolution(MeasuringDpi);
        return true;
    }();
    (void)ready;
    return writer;
}

QStringList LinesOf(const QString& item) {
    // Most items are one line: no pattern to run over them.
    if (!item.contains(QLatin1Char('\n')) && !item.contains(QLatin1Char('\r'))) return {item};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return item.split(lineBreak);
}


[[noreturn]] void RaisePrinterError(const QString& reason) {
    Raise(ErrNo::PrinterError, reason, QStringLiteral("Printer"));
}

// A job's file failed: the printer's error names the file and keeps the file
// error behind it, which PrinterFailureOf reads back.
[[noreturn]] void RaiseFileFailure(const QString& subject, int errnoValue, const QString& host) {
    const long number = FileErrorNumber(errnoValue, ToWindows(host));
    RaisePrinterError(PrinterFileFailureText(subject, number));
}

QByteArray Native(const QString& host) {
    return QFile::encodeName(host);
}

} // namespace

struct Printer::Target {
    enum class Kind { None, Pdf, Queue } kind = Kind::None;
    QString pdfPath; // Pdf: the file the job replaces
    QString queue;   // Queue: the CUPS printer's name

    // The queue's own paper; Letter for a PDF.
    QPageSize PageSize() const {
        if (kind == Kind::Queue) {
            const QPageSize queueSize = QPrinterInfo::printerInfo(queue).defaultPageSize();
            if (queueSize.isValid()) return queueSize;
        }
        return QPageSize(QPageSize::Letter);
    }

    // The paper, portrait, in twips.
    QSizeF Paper() const { return PageSize().size(QPageSize::Point) * TwipsPerPoint; }
};

namespace {

QFont FontOf(const QString& name, double size, bool bold) {
    QFont font(Printer::FaceFor(name));
    font.setPointSizeF(size);
    font.setBold(bold);
    // Pieces of a line measure, one by one, what the whole line measures.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

// Every job draws its pages into a PDF file of its own, the part file, and
// hands it on only when it is complete: a PDF target's file is replaced by
// it, a queue is sent it. (Qt's own queue engine sends whatever was drawn
// when its painter ends, so a job it began could not be taken back.) The
// pages go into the part file through a device that keeps the first write
// that failed: Qt's PDF engine does not look.
class Printer::Job {
public:
    std::unique_ptr<CheckedFileDevice> part;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    QString pdfPath; // a PDF target: the file the pages replace
    QString queue;   // a queue target: the printer the pages go to
    QPageSize pageSize;
    QString partPath;
    int page = 1;

    double Scale() const { return writer->resolution() / TwipsPerInch; }

    // What a failure of the job's file names.
    QString Subject() const {
        return pdfPath.isEmpty()
                   ? QStringLiteral("The printer '%1' cannot take the job").arg(queue)
                   : QStringLiteral("The PDF file '%1' could not be written").arg(pdfPath);
    }

    // The painter draws in the font; its metrics on the printer. A report
    // prints item after item in one font, so the font is made and measured
    // again only when the settings change.
    const QFontMetricsF& UseFont(const QString& name, double size, bool bold) {
        if (!metrics_ || name != fontName_ || size != fontSize_ || bold != fontBold_) {
            const QFont font = FontOf(name, size, bold);
            painter.setFont(font);
            metrics_.emplace(font, writer.get());
            fontName_ = name;
            fontSize_ = size;
            fontBold_ = bold;
        }
        return *metrics_;
    }

    // Stops drawing and throws the pages away.
    void Drop() {
        if (painter.isActive()) painter.end();
        writer.reset();
        part.reset();
        if (!partPath.isEmpty()) ::unlink(Native(partPath).constData());
        partPath.clear();
    }

private:
    QString fontName_;
    double fontSize_ = 0;
    bool fontBold_ = false;
    std::optional<QFontMetricsF> metrics_;
};

Printer& Printer::Default() {
    static Printer printer;
    return printer;
}

Printer::Printer() = default;

Printer::~Printer() {
    if (job_) job_->Drop();
}

Printer::Target Printer::CurrentTarget() const {
    Target target;
    const QString pdf = qEnvironmentVariable("TARNWICK_PRINT_TO");
    if (!pdf.isEmpty()) {
        target.kind = Target::Kind::Pdf;
        target.pdfPath = QFileInfo(pdf).absoluteFilePath();
        return target;
    }
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    if (!queue.isNull() && !queue.printerName().isEmpty()) {
        target.kind = Target::Kind::Queue;
        target.queue = queue.printerName();
    }
    return target;
}

QString Printer::DeviceName() const {
    const Target target = CurrentTarget();
    switch (target.kind) {
    case Target::Kind::Pdf:
        return QStringLiteral("PDF: ") + target.pdfPath;
    case Target::Kind::Queue:
        return target.queue;
    case Target::Kind::None:
        break;
    }
    RaisePrinterError(NoPrinterInstalledText());
}

QString Printer::PdfFile() const {
    return CurrentTarget().pdfPath;
}

void Printer::setFontSize(double points) {
    if (!(points > 0) || points > 2160) Raise(ErrNo::InvalidPropertyValue);
    fontSize_ = points;
}

void Printer::setOrientation(int orientation) {
    if (orientation != vbPRORPortrait && orientation != vbPRORLandscape)
        Raise(ErrNo::InvalidPropertyValue);
    orientation_ = orientation;
}

QString Printer::FaceFor(const QString& name) {
    static QHash<QString, QString> faces;
    const QString key = name.toLower();
    const auto known = faces.constFind(key);
    if (known != faces.cend()) return *known;

    static const QHash<QString, QString> twins{
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    const QStringList families = QFontDatabase::families();
    QString face = name;
    if (!families.contains(name, Qt::CaseInsensitive)) {
        const auto twin = twins.constFind(key);
        if (twin != twins.cend() && families.contains(*twin, Qt::CaseInsensitive)) face = *twin;
    }
    faces.insert(key, face);
    return face;
}

const QFontMetricsF& Printer::Measuring() const {
    if (!measuring_ || measuredName_ != fontName_ || measuredSize_ != fontSize_ ||
        measuredBold_ != fontBold_) {
        measuring_.emplace(FontOf(fontName_, fontSize_, fontBold_), &MeasuringDevice());
        measuredName_ = fontName_;
        measuredSize_ = fontSize_;
        measuredBold_ = fontBold_;
    }
    return *measuring_;
}

double Printer::TextWidth(const QString& text) const {
    // No printer, no measure; a job under way has one (a report measures
    // its rows as it prints them: the printer is not looked up each time).
    if (!job_) (void)DeviceName();
    const QFontMetricsF& metrics = Measuring();
    double widest = 0;
    for (const QString& line : LinesOf(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * TwipsPerInch / MeasuringDpi;
}

double Printer::TextHeight(const QString& text) const {
    if (!job_) (void)DeviceName();
    return LinesOf(text).size() * Measuring().lineSpacing() * TwipsPerInch / MeasuringDpi;
}

double Printer::Width() const {
    const Target target = CurrentTarget();
    if (target.kind == Target::Kind::None) (void)DeviceName();
    const QSizeF paper = target.Paper();
    return orientation_ == vbPRORLandscape ? paper.height() : paper.width();
}

double Printer::Height() const {
    const Target target = CurrentTarget();
    if (target.kind == Target::Kind::None) (void)DeviceName();
    const QSizeF paper = target.Paper();
    return orientation_ == vbPRORLandscape ? paper.width() : paper.height();
}

int Printer::Page() const {
    return job_ ? job_->page : 0;
}

void Printer::FailOnPage(int page) {
    failOnPage = page;
}

void Printer::FailJob(const QString& reason) {
    if (job_) job_->Drop();
    job_.reset();
    x_ = y_ = 0;
    RaisePrinterError(reason);
}

void Printer::FailJobFile(int errnoValue) {
    const QString subject = job_->Subject();
    const QString file = job_->pdfPath.isEmpty() ? job_->partPath : job_->pdfPath;
    job_->Drop();
    job_.reset();
    x_ = y_ = 0;
    RaiseFileFailure(subject, errnoValue, file);
}

void Printer::BeginJob() {
    if (job_) return;
    const Target target = CurrentTarget();
    if (target.kind == Target::Kind::None) RaisePrinterError(NoPrinterInstalledText());

    auto job = std::make_unique<Job>();
    int fd = -1;
    if (target.kind == Target::Kind::Pdf) {
        job->pdfPath = target.pdfPath;
        // A link keeps pointing where it did: the file it names is replaced.
        const QString linked = QFileInfo(target.pdfPath).canonicalFilePath();
        const QString replaced = linked.isEmpty() ? target.pdfPath : linked;
        // Beside the PDF, so that it takes the PDF's place in one step.
        RemoveLeftoversBeside(replaced);
        fd = CreateFileBeside(replaced, job->partPath);
        if (fd < 0) RaiseFileFailure(job->Subject(), errno, target.pdfPath);
    } else {
        job->queue = target.queue;
        QByteArray name = Native(QDir::tempPath() + QStringLiteral("/tarnwick-print-XXXXXX.pdf"));
        fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
        if (fd < 0) RaiseFileFailure(job->Subject(), errno, QFile::decodeName(name));
        job->partPath = QFile::decodeName(name);
    }
    job->part = std::make_unique<CheckedFileDevice>(fd);
    job->writer = std::make_unique<QPdfWriter>(job->part.get());

    QPdfWriter& writer = *job->writer;
    writer.setResolution(MeasuringDpi);
    job->pageSize = target.PageSize();
    writer.setPageLayout(QPageLayout(job->pageSize,
                                     orientation_ == vbPRORLandscape ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait,
                                     QMarginsF()));
    writer.setTitle(QStringLiteral("Tarnwick"));
    writer.setCreator(QStringLiteral("Tarnwick"));
    job_ = std::move(job);
    if (failOnPage == 1) FailJob(PrinterStoppedText(1));
    if (!job_->painter.begin(&writer)) {
        if (const int failure = job_->part->Failure()) FailJobFile(failure);
        FailJob(job_->Subject() + QLatin1Char('.'));
    }
}

void Printer::Print(const QString& item) {
    BeginJob();
    QPainter& painter = job_->painter;
    const QFontMetricsF& metrics = job_->UseFont(fontName_, fontSize_, fontBold_);
    const double scale = job_->Scale();
    const double lineTwips = metrics.lineSpacing() / scale;
    const QStringList lines = LinesOf(item);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        const double x = i == 0 ? x_ : 0;
        const double y = y_ + i * lineTwips;
        painter.drawText(QPointF(x * scale, y * scale + metrics.ascent()), lines[i]);
    }
    x_ = 0;
    y_ += lines.size() * lineTwips;
}

void Printer::Print(double number) {
    Print(Str(number));
}

void Printer::NewPage() {
    BeginJob();
    const int next = job_->page + 1;
    if (failOnPage == next) FailJob(PrinterStoppedText(next));
    const bool turned = job_->writer->newPage();
    // The finished page went to the file: a disk that filled up stops the job here.
    if (const int failure = job_->part->Failure()) FailJobFile(failure);
    if (!turned) FailJob(PrinterStoppedText(next));
    job_->page = next;
    x_ = y_ = 0;
}

void Printer::EndDoc() {
    x_ = y_ = 0;
    if (!job_) return;
    const bool drawn = job_->painter.end();
    // Every byte of the document on the disk, or the job fails.
    if (const int failure = job_->part->Finish()) FailJobFile(failure);
    if (!drawn) FailJob(job_->Subject() + QLatin1Char('.'));
    std::unique_ptr<Job> job = std::move(job_);
    if (!job->queue.isEmpty()) {
        SendToQueue(*job);
        return;
    }
    // The PDF the part file replaces keeps its permissions; a new one has
    // those the user's umask gives any new file, as the part file was made.
    const QString linked = QFileInfo(job->pdfPath).canonicalFilePath();
    const QString replaced = linked.isEmpty() ? job->pdfPath : linked;
    struct stat existing {};
    if (::stat(Native(replaced).constData(), &existing) == 0)
        ::chmod(Native(job->partPath).constData(), existing.st_mode & 07777);
    if (::rename(Native(job->partPath).constData(), Native(replaced).constData()) != 0) {
        const int error = errno;
        const QString subject = job->Subject();
        job->Drop();
        RaiseFileFailure(subject, error, job->pdfPath);
    }
    SyncFolderOf(replaced);
}

void Printer::SendToQueue(Job& job) {
    // CUPS takes the PDF as it is and turns landscape pages onto its paper.
    QProcess lp;
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), job.queue, QStringLiteral("-t"), QStringLiteral("Tarnwick"),
              QStringLiteral("-o"), QStringLiteral("media=") + job.pageSize.key(),
              QStringLiteral("-o"), QStringLiteral("sides=one-sided"), job.partPath});
    const bool sent =
        lp.waitForFinished(60000) && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
    QString why;
    if (!sent)
        why = lp.error() == QProcess::FailedToStart
                  ? QStringLiteral("the print command lp is missing")
                  : QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (!sent && why.isEmpty()) why = QStringLiteral("lp ended with code %1").arg(lp.exitCode());
    job.Drop();
    if (!sent)
        RaisePrinterError(
            QStringLiteral("The printer '%1' did not accept the job: %2.").arg(job.queue, why));
}

void Printer::KillDoc() {
    x_ = y_ = 0;
    if (!job_) return;
    job_->Drop();
    job_.reset();
}

void Printer::DrawImage(const QImage& image) {
    const double margin = WindowMargin;
    const QSizeF room(Width() - 2 * margin, Height() - 2 * margin);
    QSizeF size = QSizeF(image.size()).scaled(room, Qt::KeepAspectRatio);
    const QPointF corner(margin + (room.width() - size.width()) / 2,
                         margin + (room.height() - size.height()) / 2);
    const double scale = job_->Scale();
    QPainter& painter = job_->painter;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(corner * scale, size * scale), image);
}

void Printer::PrintWindow(QWidget& window) {
    const QImage image = window.grab().toImage();
    if (job_) EndDoc();
    const int orientation = orientation_;
    orientation_ = image.width() > image.height() ? vbPRORLandscape : vbPRORPortrait;
    try {
        BeginJob();
        DrawImage(image);
        EndDoc();
    } catch (...) {
        KillDoc();
        orientation_ = orientation;
        throw;
    }
    orientation_ = orientation;
}


} // namespace vb

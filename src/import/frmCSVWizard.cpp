#include "frmCSVWizard.h"

#include "DelimitedReader.h"
#include "ListingReaders.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/Twips.h"
#include "SourceText.h"
#include "XmlReader.h"

#include <QSet>

#include <algorithm>

namespace {
constexpr double ClientWidth = 12165;
constexpr double ClientHeight = 7065;

// Shows what a reader wrote into the grid and closes the file it read, also
// when the reader was refused part-way.
class ReadingDone {
public:
    explicit ReadingDone(std::function<void()> done) : done_(std::move(done)) {}
    ~ReadingDone() { done_(); }
    ReadingDone(const ReadingDone&) = delete;
    ReadingDone& operator=(const ReadingDone&) = delete;

private:
    std::function<void()> done_;
};
} // namespace

frmCSVWizard::frmCSVWizard()
    : vb::Form(QStringLiteral("frmCSVWizard")),
      DataGridView1(new vb::FlexGrid(Client(), QStringLiteral("DataGridView1"))),
      lbScratch(new vb::ListBox(Client(), QStringLiteral("lbScratch"))),
      cbHeaderRow(
          new vb::CheckBox(Client(), QStringLiteral("cbHeaderRow"), QStringLiteral("Header Row"))),
      reader_(std::make_unique<listing::DelimitedReader>(DataGridView1->Cells(), QString())) {
    setCaption(QStringLiteral("CSV Load Wizard"));
    resize(vb::TwipsToPixels(ClientWidth), vb::TwipsToPixels(ClientHeight));
    vb::PlaceTwips(DataGridView1, 120, 4080, 11655, 2895);
    vb::PlaceTwips(lbScratch, 2160, 120, 375, 255);
    lbScratch->hide();
    // Below the window's own height: the header row is assumed unless the window is made taller.
    vb::PlaceTwips(cbHeaderRow, 240, 7440, 1335, 255);
    // The caption is read whole, whatever the face makes of its width.
    cbHeaderRow->resize(std::max(cbHeaderRow->width(), cbHeaderRow->sizeHint().width()),
                        cbHeaderRow->height());
    cbHeaderRow->setValue(1);
}

frmCSVWizard::~frmCSVWizard() = default;

void frmCSVWizard::InitDataGrid() {
    DataGridView1->setRows(1);
    DataGridView1->setCols(1);
    DataGridView1->Clear();
}

void frmCSVWizard::ClearMasterMatrix() {
    masterMatrixRow_ = 1;
    masterMatrixCol_ = 1;
}

QString frmCSVWizard::Delimiter() const {
    return QString(reader_->Delimiter());
}

void frmCSVWizard::OpenSource(const QString& path) {
    const QChar delimiter = reader_->Delimiter();
    openFile_ = std::make_unique<listing::SourceLines>(
        listing::DecodeSource(listing::ReadListingFile(path)).text);
    reader_ = std::make_unique<listing::DelimitedReader>(DataGridView1->Cells(), path);
    reader_->SetDelimiter(delimiter);
}

void frmCSVWizard::ParseCSV(const QString& path) {
    OpenSource(path);
    const ReadingDone done([this] {
        DataGridView1->CellsChanged();
        openFile_.reset();
    });
    const bool headerRow = cbHeaderRow->Value() == 1;
    if (!headerRow) ClearMasterMatrix();
    reader_->Read(*openFile_, headerRow);
}

QString frmCSVWizard::ReadLine() {
    if (!openFile_) return {};
    QString line = openFile_->Next();
    reader_->SetLineNumber(openFile_->LineNumber());
    return line;
}

void frmCSVWizard::DetectDelimiter(const QString& line) {
    reader_->DetectDelimiter(line);
}

QString frmCSVWizard::CleanLine(const QString& line) {
    return reader_->CleanLine(line);
}

int frmCSVWizard::CountFields(const QString& line) {
    return reader_->CountFields(line, quoteFlag_);
}

void frmCSVWizard::ParseLineToGrid(const QString& line, bool header) {
    reader_->ParseLineToGrid(line, header);
    DataGridView1->CellsChanged();
}

void frmCSVWizard::CollectXMLFieldNames(const QString& path) {
    const listing::XmlDocument document(listing::ReadListingFile(path), path);
    AddScratchNames(listing::CollectXmlLayout(document).names);
}

void frmCSVWizard::AddScratchNames(const QStringList& names) {
    // Each name once, compared with regard to case.
    const QStringList held = ScratchNames();
    QSet<QString> known(held.begin(), held.end());
    QStringList added;
    for (const QString& name : names)
        if (!known.contains(name)) {
            known.insert(name);
            added << name;
        }
    lbScratch->AddItems(added);
}

QStringList frmCSVWizard::ScratchNames() const {
    QStringList names;
    for (int i = 0; i < lbScratch->ListCount(); ++i)
        names << lbScratch->List(i);
    return names;
}

void frmCSVWizard::ParseXML(const QString& path) {
    const listing::XmlDocument document(listing::ReadListingFile(path), path);
    listing::XmlLayout layout = listing::CollectXmlLayout(document);
    AddScratchNames(layout.names);
    // The grid's columns are the names of the list.
    layout.names = ScratchNames();
    const ReadingDone done([this] { DataGridView1->CellsChanged(); });
    listing::ReadXmlRecords(document, layout, DataGridView1->Cells());
}

#pragma once
// The import wizard ("CSV Load Wizard"): so far the parts the listing file
// readers work on: the source grid, the hidden list of XML element names and
// the "Header Row" box, with the readers' operations. The readers' work is
// done by the window-free readers of this folder; the window's operations
// hand it the window's grid and show the result.

#include "platform/Form.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vb {
class CheckBox;
class FlexGrid;
class ListBox;
} // namespace vb

namespace listing {
class DelimitedReader;
class SourceLines;
} // namespace listing

class frmCSVWizard : public vb::Form {
    Q_OBJECT
public:
    frmCSVWizard();
    ~frmCSVWizard() override;

    vb::FlexGrid* DataGridView1; // the source grid
    vb::ListBox* lbScratch;      // hidden: the element names of an XML source
    vb::CheckBox* cbHeaderRow;   // "Header Row", ticked at start

    // The source grid emptied to one row and one column.
    void InitDataGrid();
    // The record matrix emptied and its counters set to 1 (nothing reads it).
    void ClearMasterMatrix();

    // Fill the source grid from a delimited file or an XML file (Windows-form
    // paths); a file that cannot be read or is refused raises the platform's
    // error naming the file (and the line).
    void ParseCSV(const QString& path);
    void ParseXML(const QString& path);

    // The delimiter of the delimited file read last.
    QString Delimiter() const;
    // Whether the line CountFields looked at last holds a double quote.
    bool QuoteFlag() const { return quoteFlag_; }

    // The reader's steps, as ParseCSV takes them: on the file opened last (by
    // ParseCSV or OpenSource) and the window's source grid.
    void OpenSource(const QString& path);
    QString ReadLine();
    void DetectDelimiter(const QString& line);
    QString CleanLine(const QString& line);
    int CountFields(const QString& line);
    void ParseLineToGrid(const QString& line, bool header);
    // Adds the XML file's element names to lbScratch.
    void CollectXMLFieldNames(const QString& path);

private:
    // lbScratch's names, and names added to it that it does not hold yet.
    QStringList ScratchNames() const;
    void AddScratchNames(const QStringList& names);

    std::unique_ptr<listing::DelimitedReader> reader_;
    std::unique_ptr<listing::SourceLines> openFile_;
    bool quoteFlag_ = false;
    int masterMatrixRow_ = 1;
    int masterMatrixCol_ = 1;
};

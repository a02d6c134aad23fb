// The grid and the record commands of the main window.
#include "MainRecords.h"
#include "frmMain.h"

const QString MainSelectList = QStringLiteral(
    "CENTRALKEY, ADDRESS, ADDRESS2, CITY, ST, ZIP, SELLINGPR, PRICEFLD, SALEDATE, ORIGLISTPRICE, "
    "ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, LISTCANCELDATE, SELECTED, "
    "LISTINGDOM, OTHERAREA2");

void SetGridColumnWidths(vb::DataGrid&) {}
void RefreshMainData() {}
void SetRecordButtons() {}
void frmMain::EditRecord(const QString&) {}
void frmMain::tdbgData_Click() {}
void frmMain::tdbgData_DblClick() {}
void frmMain::tdbgData_RowColChange(int, int) {}
void frmMain::txtCentralKey_Change() {}
void frmMain::txtCentralKey_GotFocus() {}
void frmMain::cmdAdd_Click() {}
void frmMain::cmdEdit_Click() {}
void frmMain::cmdDelete_Click() {}
void frmMain::cmdExit2_Click() {}
void frmMain::cmdChkValidity_Click() {}
void frmMain::tdgViewer_Click(int) {}

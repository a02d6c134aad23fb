#pragma once
// The link to the appraisal program (QEL), a DDE server with the service
// "QEL": every report open in it is a topic named by the report, and the topic
// "Query" answers questions about the program itself.
//
// Each operation works on a link box the caller passes (the main window's
// TxtDde); a request opens and closes its own conversation, a poke leaves its
// conversation open until the next operation closes it. A request empties the
// box before it asks: callers read what the box holds, and a request that
// ends quietly leaves it empty, never holding an earlier answer.

#include <QString>

namespace vb {
class TextBox;
}

// The offer to start the appraisal program may still be made in this run.
// The start-up opens it; QelCheckRunning closes it for good once it is made.
extern bool OfferQelLaunch;

// While one of these lives (the main window's start-up holds one), a request
// the appraisal program refuses (285) or does not answer in time (286) ends
// quietly, as one that nobody answers (282): the program starts without what
// it would have said. After a time-out nothing more is asked until the
// start-up ends, so that a program that hangs costs one wait, not one for
// every request. Pokes are not affected.
class QelStartupRequests {
public:
    QelStartupRequests();
    ~QelStartupRequests();
    QelStartupRequests(const QelStartupRequests&) = delete;
    QelStartupRequests& operator=(const QelStartupRequests&) = delete;
};

// Asks "QEL|Query" for "ActiveReports" (the open reports, comma-separated,
// or "none") into the link's text. Nobody answering (282) ends it quietly.
void QelQueryActiveReports(vb::TextBox& link);
// Asks the report's topic for "UserID" (not read: the request opens the
// report). 282 and 380 end it quietly.
void QelOpenReport(vb::TextBox& link, const QString& report);
// Asks the report's topic for "ListForms" (its form codes, comma-separated)
// into the link's text. 282 and 380 end it quietly.
void QelListForms(vb::TextBox& link, const QString& report);
// The text of a field item ("OFFSCRN|11|2") of the report; "" when the server
// is not there, refuses (282, 285, 380), or when the item is blank or starts
// with "|" (then nothing is asked at all).
QString QelGetFieldInfo(vb::TextBox& link, const QString& report, const QString& item);
// Pokes the value, trimmed of blanks, into the item on the topic ("QEL|" +
// report); answers whether the poke was taken. Only 380 ends it quietly (the
// answer is then false): a refused poke (285) or a server gone (282) reaches
// the caller, which ends the transfer there.
bool QelPokeText(vb::TextBox& link, const QString& topic, const QString& item,
                 const QString& value);

// The text before the first comma; "" when there is no comma at all, so a
// single name without its trailing comma gives an empty name.
QString FirstListItem(const QString& text);

// Asks for the open reports, then opens the first one and lists its forms
// (the list is left in the link's text).
void QelRefresh(vb::TextBox& link);
// Whether the appraisal program names at least one open report ("none", in
// any case and with blanks around it, names none).
bool QelHasActiveReport(vb::TextBox& link);
// Whether the appraisal program has a report open, after one refresh. When it
// has none and the offer is still open, asks once per run whether to start it.
bool QelCheckRunning(vb::TextBox& link);
// Starts the appraisal program from the folder qel.ini's APPDIR names:
// qel32\qel.exe there, else qel.exe there. Starts nothing when neither file
// is there (an empty file counts as missing) or when APPDIR is not an
// absolute folder: a program is never started from the current folder.
void QelLaunch();
// Whether "C:\QEL" exists (a folder or a file).
bool QelFolderExists();

#pragma once
// The error reporter and the convention every trapping procedure follows:
// name yourself in ErrContext at entry, answer your expected errors in
// place, and hand every other error to ErrReport, whose answer (kept in
// ErrAction) decides retry, skip, leave quietly or raise again.

#include "platform/ErrorTrap.h"

#include <cstdint>
#include <initializer_list>
#include <QString>
#include <utility>

// The name of the procedure most recently entered; never restored on exit.
extern QString ErrContext;
// The reporter's last answer.
extern int16_t ErrAction;

// Answers an error number: 0 retry, 1 skip, 2 leave quietly, 3 raise again.
// 3218 shows the corrupt-database box and ends the program; 57, 61, 68 and
// 71 ask the user Abort, Retry or Ignore; every other number answers 3.
int ErrReport(long number);

// The handler of a procedure that uses the reporter: the answers of its own
// expected numbers first, then the reporter's answer stored in ErrAction.
vb::Trap::Handler Reporter(std::initializer_list<std::pair<long, int>> expected = {});

#pragma once

#include "bench/record_fixtures.h"

#include <QString>

namespace parlumo::bench {

// What is measured on the cluster's records database across a slow line (the tests' delaying
// proxy in between): the sent log opened as its screen opens it, one node of its tree opened, the
// address book searched by name, and Ctrl+End on every batch of the sent log.
enum class LineAction { OpenSentLog, OpenSentLogNode, SearchContacts, JumpToEnd };
inline constexpr LineAction kLineActions[] = {
    LineAction::OpenSentLog, LineAction::OpenSentLogNode, LineAction::SearchContacts, LineAction::JumpToEnd};

struct LineCase {
    QString name; // as the benchmark and its anchor's statement file are named
    RecordList list;
    bool jumpToEnd = false; // Ctrl+End on the listed list, else the list's opening
};
LineCase lineCase(LineAction action);

// The statements that the program runs for the action until its rows show, in the server's
// spelling as psql takes them: the list's first page, or after Ctrl+End the rows of its last page
// by their keys (as the list lists them on the cluster).
QString shownStatements(LineAction action);

} // namespace parlumo::bench

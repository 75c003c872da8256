/*
 * Sets up the fax task's progress dialog: a TaskProgressDialog given the fax log's number field,
 * the faxlog.asp page it polls, a 12-wide number column and a 40-wide status column.
 */
#include "fax/fax_progress_dialog.h"

namespace parlumo {

namespace {

TaskProgressConfig faxProgress() {
    const QString number = ProgressLogs::numberField(ProgressLogKind::Fax);
    return TaskProgressConfig{QStringLiteral("TFAX_log"),
                              QStringLiteral("发送进度/状态"),
                              QStringLiteral("/faxservice/faxlog.asp"),
                              ProgressLogKind::Fax,
                              progressListColumns(number, 12, 40),
                              progressExportColumns(number)};
}

} // namespace

TFAX_log::TFAX_log(Services& services, QWidget* parent)
    : TaskProgressDialog(services, faxProgress(), parent) {}

} // namespace parlumo

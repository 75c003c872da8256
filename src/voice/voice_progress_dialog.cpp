/*
 * Sets up the shared task progress dialog for voice tasks: object name, title, the vlog query
 * path, the voice log kind, and list and export columns built around the voice number field.
 */
#include "voice/voice_progress_dialog.h"

namespace parlumo {

namespace {

TaskProgressConfig voiceProgress() {
    // The number field is looked up once and shared by the list columns and the export columns.
    const QString number = ProgressLogs::numberField(ProgressLogKind::Voice);
    return TaskProgressConfig{QStringLiteral("TForm13"),
                              QStringLiteral("任务呼出进度"),
                              QStringLiteral("/voice_service/vlog.asp"),
                              ProgressLogKind::Voice,
                              progressListColumns(number, 20, 18),
                              progressExportColumns(number)};
}

} // namespace

TForm13::TForm13(Services& services, QWidget* parent)
    : TaskProgressDialog(services, voiceProgress(), parent) {}

} // namespace parlumo

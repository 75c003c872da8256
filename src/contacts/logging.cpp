/*
 * Defines the contacts log category, which shows info and above by default.
 */
#include "contacts/logging.h"

namespace parlumo {

Q_LOGGING_CATEGORY(contactsLog, "parlumo.contacts", QtInfoMsg)

} // namespace parlumo

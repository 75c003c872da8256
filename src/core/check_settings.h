#pragma once

#include <QStringList>

namespace parlumo {

class Settings;

// The additions' switches in ovarn.ini, all on unless the file says otherwise:
//   [check]  summary=0 turns the check before sending off;
//            unsubscribe=退订,TD,T,取消,N names the replies that put a number on the opt-out list;
//   [notice] replies=0 turns the desktop notice of new replies off.
bool sendCheckEnabled(const Settings& settings);
QStringList unsubscribeWords(const Settings& settings);
bool replyNoticeEnabled(const Settings& settings);

} // namespace parlumo

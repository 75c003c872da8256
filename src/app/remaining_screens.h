#pragma once

namespace parlumo {

class Program;

// Prepares the database and builds the program's remaining screens once the login screen has
// painted, so that it shows without waiting for them; input of the user that comes first has them
// built at once, before the input is handled. The program must have been made with
// ScreenBuild::LoginScreenFirst.
void buildRemainingScreensOnceShown(Program& program);

} // namespace parlumo

/*
 * Forward declares the screen classes and gathers one pointer per screen in Screens, so code can
 * pass every screen around without including their headers. Each pointer starts null; login is set
 * first, the rest only when the remaining screens are built.
 */
#pragma once

namespace parlumo {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class TForm14;
class Tf_fax;
class TFAX_log;
class StatisticsScreen;
class ApplicationTray;

// Every screen of one program, created once at start-up in the program's fixed order.
struct Screens {
    TForm1* login = nullptr;
    // Stays null until the remaining screens exist; Program tests this pointer to know they do.
    TForm2* mainWindow = nullptr;
    TForm3* compose = nullptr;
    TForm5* phrases = nullptr;
    TForm6* replies = nullptr;
    TForm7* maintenance = nullptr;
    TForm4* addressBook = nullptr;
    TForm8* sentLog = nullptr;
    TForm9* spreadsheetImport = nullptr;
    TForm10* phraseEdit = nullptr;
    TForm11* registration = nullptr;
    Tf_fax* fax = nullptr;
    TFAX_log* faxProgress = nullptr;
    TForm12* voice = nullptr;
    TForm13* voiceProgress = nullptr;
    TForm14* mms = nullptr;
    StatisticsScreen* statistics = nullptr;
};

} // namespace parlumo

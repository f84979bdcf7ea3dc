#pragma once
// Zyn::initializeFramework: brings the framework's own services up (true)
// and down (false): the platform runtime, the locale descriptions of the
// host's resource "localeinfo.xml", the locale manager's choice of
// language and the framework's texts (table "zynsystem"). Always true.
// The thread that loads and unloads the cloud library.

namespace Zyn {

class ITranslationTable;
class LocaleManager;

bool initializeFramework(bool start);
// The same with a given manager (the process-wide one above).
bool initializeFramework(bool start, LocaleManager& manager);

// The table of the framework's texts while started, else null (borrowed).
ITranslationTable* getFrameworkTranslationTable();

}  // namespace Zyn

#pragma once

class QString;
class QWidget;

namespace kvd {

// Asks for the supervisor's secret code until it is typed right (true) or the prompt is cancelled (false).
// secretCode is the code as the program read it at start-up (KvdSettings::secretCode(), upper case); the
// entry is compared upper-cased. A wrong entry is answered with a message and a fresh prompt. What was typed
// is kept nowhere.
bool AskSecretCode(const QString& secretCode, QWidget* parent = nullptr);

} // namespace kvd

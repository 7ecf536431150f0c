#pragma once

class QWidget;

namespace kvd {

// Asks for the supervisor's secret code until it is typed right (true) or the prompt is cancelled (false).
// The code is the letter of [Settings] SecretCode in kvd.ini; the entry is compared upper-cased. A wrong
// entry is answered with a message and a fresh prompt. What was typed is kept nowhere.
bool AskSecretCode(QWidget* parent = nullptr);

} // namespace kvd

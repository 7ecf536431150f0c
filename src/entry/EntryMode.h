#pragma once

namespace kvd {

// What an entry window works on: a client being added (a draft, appended to the client file once its answers
// are complete), an existing client being edited (written as each window is confirmed), or a client
// read from an answer sheet under review (like a new client, with the values the sheet gave).
enum class EntryMode { Add, Edit, ScanReview };

} // namespace kvd

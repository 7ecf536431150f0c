// The journal of an on-screen test broken off, as the program reads it at start-up. Every other input is
// sealed with a check of its own, so that what follows the check is reached as well.

#include "core/SittingJournal.h"

#include "FuzzSupport.h"

#include <QCryptographicHash>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray text = kvdfuzz::inputBytes(data, size);
    if (size % 2 == 0)
        text += "Check=" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
    QString problem;
    if (const auto progress = kvd::decodeSitting(text, &problem)) {
        (void)progress->clientName();
        (void)kvd::encodeSitting(*progress);
    }
    return 0;
}

#pragma once

#include <QPixmap>

namespace kvd {

// The product's mark as shown in the main and about windows.
QPixmap paintProductLogo(QSize size);

} // namespace kvd

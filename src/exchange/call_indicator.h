#pragma once

class QProgressBar;

namespace parlumo {

class ServiceCall;

// Shows the calls of `call` on `bar`: busy while one runs, the upload's share once it is known,
// hidden when it has ended. The bar may go before the call.
void showCallOn(QProgressBar* bar, ServiceCall* call);

} // namespace parlumo

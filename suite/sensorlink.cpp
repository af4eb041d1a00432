/*
 * Joins a connection to its health and notes the first connect before the feed hears of it.
 */
#include "suite/sensorlink.h"

CSensorLink::CSensorLink(ELink link, const char* name, IReactor& reactor, NowFn now,
                         std::function<void()> onConnected, std::function<void()> onReadable)
    : m_now(std::move(now)),
      m_health(LinkFacts(link).units, true),
      m_link(
          name, m_health, reactor, m_now,
          [this, onConnected = std::move(onConnected)] {
              // Set first, so WasOpened() is already true inside the feed's callback.
              m_bOpened = true;
              onConnected();
          },
          std::move(onReadable)) {}

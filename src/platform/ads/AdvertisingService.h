#pragma once
// The advertising service as the game sees it: initialise with a game identifier, ask whether a
// placement has an advertisement ready, show one and hear exactly one result on the frame thread.
// The engine owns one service (Engine::ads()); the local service stands in for an advertising
// network on platforms that have none.

#include "platform/core/Observers.h"

#include <functional>
#include <string>
#include <string_view>

namespace td {

enum class ShowResult { Failed, Skipped, Finished };

std::string_view ShowResultName(ShowResult result);

struct ShowOptions {
    // Runs once, on the frame thread, with the result of the show.
    std::function<void(ShowResult)> resultCallback;
};

class AdvertisingService {
  public:
    // The placement name that stands for the service's default placement.
    static constexpr std::string_view kDefaultPlacement = "";

    virtual ~AdvertisingService() = default;

    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual void SetDebugMode(bool debugMode) = 0;
    virtual bool debugMode() const = 0;
    // What Initialize was given; empty and false before.
    virtual const std::string& gameId() const = 0;
    virtual bool testMode() const = 0;

    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isShowing() const = 0;
    // An empty placement asks for the default one.
    virtual bool IsReady(std::string_view placement) const = 0;
    // A placement that is not ready reports Failed (on a later frame).
    virtual void Show(std::string_view placement, ShowOptions options) = 0;
    // What the next Show is asked about (the reward it grants, "LaserDamage"); a service that can
    // choose its advertisement shows one about it. The next Show uses it up, shown or not.
    virtual void AboutNextShow(std::string_view /*topic*/) {}

    // Frame step: advances initialisation and the advertisement on show, delivers results.
    virtual void Update() = 0;

    // Hears every result just before its callback runs (a session recording keeps them).
    ObserverId AddResultListener(std::function<void(ShowResult)> listener) {
        return resultListeners_.Add(std::move(listener));
    }
    void RemoveResultListener(ObserverId id) { resultListeners_.Remove(id); }

  protected:
    void DeliverResult(const ShowOptions& options, ShowResult result) const {
        resultListeners_.Notify(result);
        if (options.resultCallback) options.resultCallback(result);
    }

  private:
    Observers<ShowResult> resultListeners_;
};

}  // namespace td

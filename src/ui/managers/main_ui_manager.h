#pragma once

#include <any>
#include <string>

#include "common/models/base_manager.h"

namespace KuvoLab {

class FloatView;
class LoadingView;
class MainUIView;
class ModelSizeView;
class ModelView;
class StartView;
class TipsView;

/// Shows and hides the editor's main overlay and its framework views, making each view the first time it is needed
/// and again once it has been destroyed.
class MainUIManager final : public BaseManager {
public:
    void BindEvent() override;

    void ShowMainUI(bool isShow);
    void ShowLoadingView(bool isShow, float value, bool isShowBG);
    void ShowModelView(bool isShows);
    void ShowFloatWindow(bool isShows);
    /// Takes the view of the active object "startview", or makes one.
    void ShowStartView(bool isShow);
    void ShowTipsView(const std::string& message, bool isAnimated);
    void ShowAlertView(const std::any& /*param*/) {}
    /// Offers to scale a model that came in far larger or smaller than a figure.
    void OfferModelSize(int index, const std::string& name, float side, float scale);

private:
    Ref<MainUIView> _mainUIView;
    Ref<LoadingView> _loadingView;
    Ref<StartView> _startView;
    Ref<ModelView> _modelView;
    Ref<FloatView> _floatView;
    Ref<TipsView> _tipsView;
    Ref<ModelSizeView> _modelSizeView;
};

}  // namespace KuvoLab

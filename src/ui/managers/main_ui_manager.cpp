/*
 * Turns interface events into calls on views that are held in one reference each. A handler first
 * makes sure that its view exists, by finding it in the scene or creating it, then passes the
 * request on; if there is still no view, the request is dropped. `ShowOrHide` carries that pattern
 * for views whose `OnShow` takes no arguments, and the other handlers spell it out.
 */
#include "ui/managers/main_ui_manager.h"

#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_size_events.h"
#include "core/events/ui_event.h"
#include "ui/editor_keys.h"
#include "ui/framework/float_view.h"
#include "ui/framework/framework_views.h"
#include "ui/framework/model_size_view.h"
#include "ui/framework/model_view.h"

namespace KuvoLab {
namespace {

/// Creates the view when the manager holds none, then shows or hides it.
template <class View>
void ShowOrHide(Ref<View>& view, bool isShow) {
    // A request to hide also creates a missing view, which is then hidden straight away.
    if (!view) view = CreateManagedView<View>(true, KVUILayer::UI);
    if (!view) return;
    if (isShow) {
        view->OnShow();
    } else {
        view->OnHide();
    }
}

}  // namespace

void MainUIManager::BindEvent() {
    EventManager::AddEventListener(UIEvent::SHOW_MAIN_UI_VIEW, this, &MainUIManager::ShowMainUI);
    EventManager::AddEventListener(UIEvent::SHOW_LOADING_VIEW, this, &MainUIManager::ShowLoadingView);
    EventManager::AddEventListener(UIEvent::SHOW_MODEL_VIEW, this, &MainUIManager::ShowModelView);
    EventManager::AddEventListener(UIEvent::SHOW_FLOAT_WINDOW, this, &MainUIManager::ShowFloatWindow);
    // The model view's importer toggle opens the start screen, whose download button opens the download view.
    EventManager::AddEventListener(UIEvent::SHOW_STARTVIEW, this, &MainUIManager::ShowStartView);
    EventManager::AddEventListener(Kuvo3::ModelSizeEvent::OUT_OF_SCALE, this, &MainUIManager::OfferModelSize);
}

void MainUIManager::ShowMainUI(bool isShow) {
    LogTools::Log("展示主界面");
    if (!_mainUIView) {
        for (const Ref<MainUIView>& found : SceneObject::FindAll<MainUIView>()) {
            // Views that are not running are passed over, and the first running one is adopted.
            // `InitView` runs once per adoption, ahead of the first `OnShow` or `OnHide`.
            if (!found->IsRunning()) continue;
            _mainUIView = found;
            found->InitView();
            break;
        }
    }
    // The overlay belongs to the scene; until one is there, the next request looks again.
    if (!_mainUIView) return;
    if (isShow) {
        _mainUIView->OnShow();
    } else {
        _mainUIView->OnHide();
    }
}

// `value` and `isShowBG` matter only when showing; a request to hide ignores both.
void MainUIManager::ShowLoadingView(bool isShow, float value, bool isShowBG) {
    if (!_loadingView) _loadingView = CreateManagedView<LoadingView>(true, KVUILayer::UI);
    if (!_loadingView) return;
    if (isShow) {
        _loadingView->OnShow(value, isShowBG);
    } else {
        _loadingView->OnHide();
    }
}

void MainUIManager::ShowModelView(bool isShows) { ShowOrHide(_modelView, isShows); }
void MainUIManager::ShowFloatWindow(bool isShows) { ShowOrHide(_floatView, isShows); }

void MainUIManager::ShowStartView(bool isShow) {
    // A view placed in the scene is preferred. If there is no such object, or it has no
    // `StartView`, the reference stays empty and `ShowOrHide` creates the view.
    if (!_startView) {
        if (const Ref<SceneObject> placed = SceneObject::Find("startview"))
            _startView = placed->GetComponent<StartView>();
    }
    ShowOrHide(_startView, isShow);
}

void MainUIManager::OfferModelSize(int index, const std::string& name, float side, float scale) {
    // Goes on the `TIPS` layer, whereas the views created elsewhere in this class go on `UI`.
    if (!_modelSizeView) _modelSizeView = CreateManagedView<ModelSizeView>(true, KVUILayer::TIPS);
    if (_modelSizeView) _modelSizeView->Offer(index, name, side, scale);
}

void MainUIManager::ShowTipsView(const std::string& message, bool isAnimated) {
    if (!_tipsView) _tipsView = CreateManagedView<TipsView>(true, KVUILayer::UI);
    if (_tipsView) _tipsView->OnShowMessage(message, isAnimated);
}

}  // namespace KuvoLab

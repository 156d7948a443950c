#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/models/data_model.h"
#include "common/models/res_object.h"
#include "common/views/base_view.h"
#include "common/views/recycling_list.h"

namespace platform {
class Button;
class ProgressBar;
class Text;
class Toggle;
}  // namespace platform

namespace KuvoLab {

class DownloadView;

/// A cell of the server tab's type list.
class DownloadCell1 final : public ListRow {
public:
    Ref<Text> text;
    Ref<Toggle> toggle;
    RES_TYPE resType = RES_TYPE::actor;

    void onUpdateItem(int index) override;
    void Describe(Fields& fields) override;

private:
    /// The view hears of the cell as its toggle goes on.
    void OnToggle(bool isOn);
};

/// A cell of the server tab's resource list.
class DownloadCell2 final : public ListRow {
public:
    Ref<Text> text;
    Ref<Toggle> toggle;
    std::optional<ResObject> resData;

    void onUpdateItem(int index) override;
    void Describe(Fields& fields) override;

private:
    /// The view hears of the cell as its toggle goes on.
    void OnToggle(bool isOn);
};

/// A cell of the local tab: a folder of the cache (`type` 0), or a file of the chosen folder.
class DownloadCell3 final : public ListRow {
public:
    int type = 0;
    Ref<Text> text;
    Ref<Toggle> toggle;
    std::optional<std::filesystem::path> info;

    void onUpdateItem(int index) override;
    void Describe(Fields& fields) override;

private:
    /// The view hears of the cell as its toggle goes on.
    void OnToggle(bool isOn);
};

/// Browses the content server's resources and the local file cache: downloads a resource into the cache, or deletes
/// a cached file.
class DownloadView final : public BaseView {
public:
    // From the template.
    Ref<RecyclingList> typeScroll, resScroll;
    Ref<Button> downBtn, canBtn;
    Ref<Text> urlText;
    Ref<ProgressBar> bar;  ///< Shown from 0 to 100.
    Ref<Transform> localPanel, netPanel;
    Ref<RecyclingList> typeLocalScroll, resLocalScroll;
    int curTabIndex = 0;  ///< 0 for the server tab, anything else for the local one.

    void BindEvent() override;
    void OnShow() override;
    void OnHide() override;
    /// Forgets the choices and empties the bar.
    void Clear();
    void ChangeTab(int type);
    void OnUpdateDownload();
    void UpdateTypeView();
    void UpdateResView(RES_TYPE type);
    void OnSelectType(const DownloadCell1& cell);
    void OnSelectRes(const DownloadCell2& cell);
    void UpdateLocalView();
    void OnSelectLocalType(const DownloadCell3& cell);
    void UpdateLocalResView();
    void OnSelectLocalRes(const DownloadCell3& cell);
    /// Deletes the chosen cached file, without asking.
    void OnClickImport();
    void Refresh();
    /// Downloads the resource at `urlText` into the cache folder of the chosen type.
    void OnClickDownload();
    void OnCancel();

    /// The bar's value, 0 to 100.
    float Percent() const;
    void SetPercent(float percent);
};

/// Registers the templates of the download view and of the resource lists.
void RegisterDownloadViewTemplates();

}  // namespace KuvoLab

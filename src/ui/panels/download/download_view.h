#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/models/data_model.h"
#include "common/models/res_object.h"
#include "ui/framework/base_view.h"
#include "ui/framework/recycling_list.h"

namespace platform {
class Button;
class ProgressBar;
class Text;
class Toggle;
}  // namespace platform

namespace KuvoLab {

class DownloadView;

/// A cell of the download view's lists: a label and a toggle, one of the exclusive choices of its list. Its toggle
/// reports to the cell alone, and the cell tells the view as it goes on.
class DownloadCell : public ListRow {
public:
    Ref<Text> text;
    Ref<Toggle> toggle;

    /// Takes the toggle, then shows the item of that index.
    void onUpdateItem(int index) final;
    void Describe(Fields& fields) override;

protected:
    /// Shows the item of that index; a position that holds nothing leaves the cell as it was.
    virtual void ShowItem(int index) = 0;
    /// Hands the chosen cell to the view's matching choice.
    virtual void Choose(DownloadView& view) const = 0;

private:
    void OnToggle(bool isOn);
};

/// A cell of the server tab's type list.
class DownloadCell1 final : public DownloadCell {
public:
    RES_TYPE resType = RES_TYPE::actor;

private:
    void ShowItem(int index) override;
    void Choose(DownloadView& view) const override;
};

/// A cell of the server tab's resource list.
class DownloadCell2 final : public DownloadCell {
public:
    std::optional<ResObject> resData;

private:
    void ShowItem(int index) override;
    void Choose(DownloadView& view) const override;
};

/// A cell of the local tab: a folder of the cache (`type` 0), or a file of the chosen folder.
class DownloadCell3 final : public DownloadCell {
public:
    int type = 0;
    std::optional<std::filesystem::path> info;

    void Describe(Fields& fields) override;

private:
    void ShowItem(int index) override;
    void Choose(DownloadView& view) const override;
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

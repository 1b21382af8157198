#pragma once
// The long-lived cross-promotion icon: fetches the settings text and the app list from the
// promotion server, keeps the apps of this app's category, downloads their pictures and, at
// every interval, puts the next app that has not had its turn on the icon. The first instance
// survives scene loads; later ones remove themselves. The menu shows and hides the icon
// through the two static operations, which do nothing while no instance exists.
//
// The list is read once per fetch and only so far (promo::kMaxListLines); the last good
// settings and list are kept beside the pictures and stand in when a fetch fails. Each app's
// mark is a key of its own namespace (keys::PromoMark), so no line can write a game key. The
// icon shows only with its app's picture.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"

namespace ry {

class CrossPromo : public Component {
public:
    enum class Category : std::int32_t {
        Uncategorized = 0,
        Action = 1,
        Beauty = 2,
        Parking = 3,
        Simulation = 4,
        Doctor = 5,
        HyperCasual = 6,
        Sports = 7,
        Horror = 8,
    };

    CrossPromo();

    Ref<Image> cpIcon;
    std::string imageLink;
    std::string storeTextLink;
    std::string storeSettingLink;
    // The promotion server has no address of its own in this build: the folder comes from the
    // content file like the other two, and empty keeps the feature quiet.
    std::string storeImagesFolderLink;

private:
    std::string appPlayStoreLink;
    std::string app;
    std::string appPackage;
    std::string category;
    std::vector<std::string> appsText;
    std::int32_t categoryNo = 0;
    std::int32_t repeatRate = 0;

public:
    Category selectCategory = Category::Uncategorized;
    std::vector<std::string> allAppPackages;
    std::vector<Ref<Image>> downloadedSprites;
    std::unordered_map<std::string, Ref<Image>> imagesDictionary;
    Ref<GameObject> downloadedImagesParent;  // its transform parents the hidden holders

private:
    std::string downloadedString;
    bool showOnDownload = false;
    bool stopShowing = false;
    // A picture's callback runs just before the picture is placed; the icon takes the current
    // app's picture once the frame's downloads are placed.
    bool pictureArrived = false;
    // The menu wants the icon up (ShowCrossPromotionIcon); it shows once its picture is there.
    bool iconWanted = false;
    // The lines of the list as read once per fetch.
    std::vector<std::string> listLines;

public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    static void ShowCrossPromotionIcon();
    static void HideCrossPromotionIcon();
    void DownloadAllImages();
    void Downloaded();
    void CheckOnDownload();

    // The icon sits on the menu's canvas, which every menu load builds anew: the new icon
    // takes over the current app's picture and tap target at once instead of waiting for the
    // next rotation step.
    void SetIcon(Image* icon);

    // Store-link forms for an app identifier; on other platforms the link stays as it was.
    static constexpr const char* kAndroidStoreLink =
        "https://play.google.com/store/apps/details?id=";
    static constexpr const char* kIosStoreLink = "itms-apps://itunes.apple.com/app/id";

private:
    void ProcessTextData();
    void OnClickListener();
    void GetImage();
    Routine GetSettingsOfStore();
    Routine GetListOfLinksOfImages(std::string url);

    void BindIconTap();
    std::string StoreLinkFor(const std::string& identifier) const;
    // Reads downloadedString into the lines, this app's category and the apps to rotate.
    void ReadDownloadedList();
    // Up when wanted and its picture is decoded; down otherwise.
    void RefreshIcon();

    static inline CrossPromo* i = nullptr;
};

}  // namespace ry

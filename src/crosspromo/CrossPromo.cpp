#include "crosspromo/CrossPromo.h"

#include "crosspromo/PromoFeed.h"
#include "platform/device/Device.h"
#include "platform/device/UrlEncoding.h"
#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageDownloader.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "progress/Keys.h"

namespace ry {

CrossPromo::CrossPromo() {
    RegisterInvokable("ProcessTextData", &CrossPromo::ProcessTextData);
}

void CrossPromo::Awake() {
    Prefs().SetInt(keys::GameToShow, 0);
    if (i) {
        Destroy(&gameObject());
        return;
    }
    i = this;
    DontDestroyOnLoad(&gameObject());
}

void CrossPromo::Start() {
    StartCoroutine(GetSettingsOfStore());
}

void CrossPromo::OnDestroy() {
    if (i == this) i = nullptr;
}

Routine CrossPromo::GetSettingsOfStore() {
    auto www = HttpGet(storeSettingLink, HttpClient::kMaxTextBytes);
    co_await www->Wait();
    if (www->succeeded()) {
        // A settings text that is not a number ends the chain here, as a failed request does.
        auto rate = promo::ParseInt(www->body());
        if (!rate) co_return;
        repeatRate = *rate;
        StartCoroutine(GetListOfLinksOfImages(storeTextLink));
    }
}

Routine CrossPromo::GetListOfLinksOfImages(std::string url) {
    auto www = HttpGet(std::move(url), HttpClient::kMaxTextBytes);
    co_await www->Wait();
    if (www->succeeded()) {
        downloadedString = www->body();
        // The engine refuses a negative rate, and the rotation then never runs; the rate comes
        // from the server, so it is not asked at all rather than reported as the game's error.
        if (repeatRate >= 0) InvokeRepeating("ProcessTextData", 0, static_cast<float>(repeatRate));
    }
}

void CrossPromo::ProcessTextData() {
    PreferenceStore& prefs = Prefs();
    const std::string& self = GetDevice().applicationIdentifier();
    // Each pass either shows an app that has not had its turn or moves on; reaching the end
    // of the list starts a new cycle in which every app is eligible, so this ends within two
    // passes over the list.
    while (true) {
        if (stopShowing) return;
        int selected = static_cast<int>(selectCategory);
        appsText = promo::FilterForCategory(promo::ReadList(downloadedString), self, selected);
        selectCategory = static_cast<Category>(selected);
        if (appsText.empty()) return;

        const int count = static_cast<int>(appsText.size());
        int index = prefs.GetInt(keys::GameToShow, 0);
        // A stored index that no longer fits the list (the list shrank, the store was edited)
        // starts from the top.
        if (index < 0 || index >= count) index = 0;
        app = appsText[index];
        appPackage = std::string(*promo::Field(app, 0));
        category = std::string(*promo::Field(app, 1));

        if (allAppPackages.empty()) {
            allAppPackages = appsText;
            DownloadAllImages();
        }
        // ReadList kept only lines whose category is a number.
        categoryNo = promo::ParseInt(category).value_or(0);

        const int seen = prefs.GetInt(appPackage, 0);
        if (seen < 1) {
            prefs.SetInt(appPackage, seen + 1);
            imageLink = appPackage;
            appPlayStoreLink = StoreLinkFor(appPackage);
            BindIconTap();
            GetImage();
            prefs.SetInt(keys::GameToShow, index + 1 >= count ? 0 : index + 1);
            return;
        }
        if (index + 1 >= count) {
            for (const auto& line : appsText) prefs.SetInt(*promo::Field(line, 0), 0);
            prefs.SetInt(keys::GameToShow, 0);
        } else {
            prefs.SetInt(keys::GameToShow, index + 1);
        }
    }
}

void CrossPromo::DownloadAllImages() {
    downloadedSprites.assign(allAppPackages.size(), nullptr);
    // Without a parent the holders would be scene roots, gone with the next scene load.
    GameObject* parent = downloadedImagesParent ? downloadedImagesParent.get() : &gameObject();
    Engine& engine = Engine::Current();
    for (std::size_t n = 0; n < allAppPackages.size(); ++n) {
        const std::string& entry = allAppPackages[n];
        GameObject* holder = engine.CreateGameObject("Sprite " + std::to_string(n));
        Image* image = holder->AddComponent<Image>();
        downloadedSprites[n] = image;

        auto downloader = ImageDownloader::Create();
        downloader->SetUrl(storeImagesFolderLink + EncodePathSegment(entry));
        downloader->SetTarget(image);
        downloader->SetDownloadedCallback([self = Ref<CrossPromo>(this)] {
            if (self) self->Downloaded();
        });
        downloader->StartDownload();

        // Identifiers should be unique; of two equal ones the first keeps its picture.
        imagesDictionary.emplace(std::string(*promo::Field(entry, 0)), image);
        holder->SetParent(parent, false);
        holder->SetActive(false);
    }
}

void CrossPromo::GetImage() {
    if (!cpIcon) return;
    auto it = imagesDictionary.find(imageLink);
    cpIcon->sprite =
        it != imagesDictionary.end() && it->second ? it->second->sprite : std::string();
}

void CrossPromo::LateUpdate() {
    if (!pictureArrived) return;
    pictureArrived = false;
    GetImage();
}

void CrossPromo::Downloaded() {
    pictureArrived = true;
    if (showOnDownload) ShowCrossPromotionIcon();
}

void CrossPromo::ShowCrossPromotionIcon() {
    if (!i) return;
    if (!i->downloadedSprites.empty() && i->downloadedSprites[0]) {
        i->appPlayStoreLink = i->StoreLinkFor(i->appPackage);
        if (Image* icon = i->cpIcon.get()) {
            // The current app's own picture, the one whose page a tap opens: after a rotation
            // step that is no longer the first app's.
            i->GetImage();
            icon->gameObject().SetActive(true);
            if (auto* animator = icon->gameObject().GetComponent<Animator>())
                animator->SetBool("Animate", true);
        }
    } else {
        i->showOnDownload = true;
    }
    // A list that arrived while the icon was away had its first step skipped, and with it the
    // picture downloads: that step runs now rather than a whole interval later.
    const bool firstStepSkipped =
        i->stopShowing && i->imageLink.empty() && !i->downloadedString.empty();
    i->stopShowing = false;
    if (firstStepSkipped) i->ProcessTextData();
}

void CrossPromo::HideCrossPromotionIcon() {
    if (!i || !i->cpIcon) return;
    i->cpIcon->gameObject().SetActive(false);
    i->showOnDownload = false;
    i->stopShowing = true;
}

void CrossPromo::OnClickListener() {
    GetDevice().OpenURL(appPlayStoreLink);
    Prefs().SetInt(appPackage, 1);
    ProcessTextData();
}

void CrossPromo::CheckOnDownload() {
    if (!showOnDownload) return;
    if (cpIcon) cpIcon->gameObject().SetActive(true);
    stopShowing = false;
}

void CrossPromo::SetIcon(Image* icon) {
    cpIcon = icon;
    if (!icon || appPackage.empty()) return;
    BindIconTap();
    GetImage();
}

void CrossPromo::BindIconTap() {
    if (!cpIcon) return;
    auto* button = cpIcon->gameObject().GetComponent<Button>();
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = Ref<CrossPromo>(this)] {
        if (self) self->OnClickListener();
    });
}

std::string CrossPromo::StoreLinkFor(const std::string& identifier) const {
    switch (GetDevice().platform()) {
        case RuntimePlatform::Android:
            return kAndroidStoreLink + EncodePathSegment(identifier);
        case RuntimePlatform::IPhonePlayer:
            return kIosStoreLink + EncodePathSegment(identifier);
        case RuntimePlatform::Other:
            break;
    }
    return appPlayStoreLink;
}

}  // namespace ry

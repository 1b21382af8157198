#include "crosspromo/CrossPromo.h"

#include "crosspromo/PromoFeed.h"
#include "platform/device/Device.h"
#include "platform/device/UrlEncoding.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/KeptText.h"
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
    const bool fetched = www->succeeded();
    std::string body;
    if (fetched) {
        body = www->body();
    } else {
        if (!HttpClient::IsFetchableUrl(storeSettingLink)) co_return;
        // The server is out of reach: the last good settings stand in.
        auto kept = KeptText::Read(storeSettingLink);
        co_await kept->Wait();
        if (!kept->found()) co_return;
        body = kept->text();
    }
    // A settings text that is not a number ends the chain here, as a failed request does.
    auto rate = promo::ParseInt(body);
    if (!rate) co_return;
    if (fetched) KeptText::Keep(storeSettingLink, body);
    repeatRate = *rate;
    StartCoroutine(GetListOfLinksOfImages(storeTextLink));
}

Routine CrossPromo::GetListOfLinksOfImages(std::string url) {
    auto www = HttpGet(url, HttpClient::kMaxTextBytes);
    co_await www->Wait();
    const bool fetched = www->succeeded();
    if (fetched) {
        downloadedString = www->body();
    } else {
        if (!HttpClient::IsFetchableUrl(url)) co_return;
        auto kept = KeptText::Read(url);
        co_await kept->Wait();
        if (!kept->found()) co_return;
        downloadedString = kept->text();
    }
    ReadDownloadedList();
    // Only a list with something to show is worth keeping over the last good one.
    if (fetched && !listLines.empty()) KeptText::Keep(url, downloadedString);
    // The engine refuses a negative rate, and the rotation then never runs; the rate comes
    // from the server, so it is not asked at all rather than reported as the game's error.
    if (repeatRate >= 0) InvokeRepeating("ProcessTextData", 0, static_cast<float>(repeatRate));
}

void CrossPromo::ReadDownloadedList() {
    std::size_t total = 0;
    listLines = promo::ReadList(downloadedString, promo::kMaxListLines, &total);
    if (total > promo::kMaxListLines)
        Debug::Log("promotion list: " + std::to_string(total) + " lines, only the first " +
                   std::to_string(promo::kMaxListLines) + " read");
    // The list does not change until the next fetch: neither does what it gives to rotate.
    int selected = static_cast<int>(selectCategory);
    appsText = promo::DistinctApps(
        promo::FilterForCategory(listLines, GetDevice().applicationIdentifier(), selected));
    selectCategory = static_cast<Category>(selected);
}

void CrossPromo::ProcessTextData() {
    if (stopShowing || appsText.empty()) return;
    PreferenceStore& prefs = Prefs();
    const int count = static_cast<int>(appsText.size());
    int index = prefs.GetInt(keys::GameToShow, 0);
    // A stored index that no longer fits the list (the list shrank, the store was edited)
    // starts from the top.
    if (index < 0 || index >= count) index = 0;
    // Each app is passed over at most once a cycle, and reaching the end starts a new cycle in
    // which the first app has had no turn: a step finds its app within two passes, and steps
    // cost a constant on average.
    for (int passed = 0; passed <= 2 * count; ++passed) {
        app = appsText[index];
        appPackage = std::string(*promo::Field(app, 0));
        category = std::string(*promo::Field(app, 1));

        if (allAppPackages.empty()) {
            allAppPackages = appsText;
            DownloadAllImages();
        }
        // ReadList kept only lines whose category is a number.
        categoryNo = promo::ParseInt(category).value_or(0);

        const std::string mark = keys::PromoMark(appPackage);
        const int seen = prefs.GetInt(mark, 0);
        if (seen < 1) {
            prefs.SetInt(mark, seen + 1);
            imageLink = appPackage;
            appPlayStoreLink = StoreLinkFor(appPackage);
            BindIconTap();
            GetImage();
            prefs.SetInt(keys::GameToShow, index + 1 >= count ? 0 : index + 1);
            return;
        }
        if (index + 1 >= count) {
            for (const auto& line : appsText)
                prefs.SetInt(keys::PromoMark(*promo::Field(line, 0)), 0);
            index = 0;
        } else {
            ++index;
        }
        prefs.SetInt(keys::GameToShow, index);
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
    if (pictureArrived) {
        pictureArrived = false;
        GetImage();
    }
    RefreshIcon();
}

void CrossPromo::RefreshIcon() {
    Image* icon = cpIcon.get();
    if (!icon) return;
    // Without its picture the icon would be a blank square that opens some app's page: it
    // waits for the picture (one that never arrived, or one decoded again after it was let go).
    const bool up = iconWanted && !icon->sprite.empty() && ImageDownloader::Ready(icon->sprite);
    if (icon->gameObject().activeSelf() != up) icon->gameObject().SetActive(up);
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
            i->iconWanted = true;
            i->RefreshIcon();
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
    i->iconWanted = false;
    i->cpIcon->gameObject().SetActive(false);
    i->showOnDownload = false;
    i->stopShowing = true;
}

void CrossPromo::OnClickListener() {
    GetDevice().OpenURL(appPlayStoreLink);
    Prefs().SetInt(keys::PromoMark(appPackage), 1);
    ProcessTextData();
}

void CrossPromo::CheckOnDownload() {
    if (!showOnDownload) return;
    iconWanted = true;
    RefreshIcon();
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

# What reads outside input (script lines, the config, content, the promotion feed's texts,
# downloaded pictures): one library, built by the game and, with clang, by the fuzzers (fuzz/),
# which fuzz each of these targets. Included by both builds, so the lists stand here only.
set(RAMYARD_PARSER_SOURCES
  app/ScriptLine.cpp
  app/RunFiles.cpp
  platform/content/Content.cpp
  platform/content/InputLimits.cpp
  platform/device/DeviceSettings.cpp
  platform/device/UrlEncoding.cpp
  crosspromo/PromoFeed.cpp
  platform/net/PictureDecoder.cpp)
set(RAMYARD_FUZZ_TARGETS script_line config content promo_list picture_decode)

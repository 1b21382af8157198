# What reads outside input (script lines, the config, content, the promotion feed's texts,
# downloaded pictures, replay files): one library, built by the game and, with clang, by the fuzzers (fuzz/),
# which fuzz each of these targets. Included by both builds, so the lists stand here only.
set(RAMYARD_PARSER_SOURCES
  app/ScriptLine.cpp
  app/RunFiles.cpp
  app/ReplayFile.cpp
  platform/content/Content.cpp
  platform/content/InputLimits.cpp
  platform/device/DeviceSettings.cpp
  platform/device/UrlEncoding.cpp
  crosspromo/PromoFeed.cpp
  platform/net/PictureDecoder.cpp)
set(RAMYARD_FUZZ_TARGETS script_line config content promo_list picture_decode replay)
# What each target's ctest run does: a fixed number of inputs from a fixed seed, so a run means
# the same on a slow machine as on a fast one and a failure repeats. The decoder is cheap per
# input and the most exposed, so it gets ten times more.
set(RAMYARD_FUZZ_RUNS 40000)
set(RAMYARD_FUZZ_RUNS_picture_decode 400000)

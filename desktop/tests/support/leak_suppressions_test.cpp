//===- leak_suppressions_test.cpp - Leak-checker suppressions for library-held memory --===//
//
// Memory that libraries keep for the life of the process, which the leak
// checker of the sanitizer build would otherwise report at exit: the font
// patterns and caches fontconfig holds once the figure fonts are configured
// (the rasteriser's one configuration and Pango's per-thread font maps), and
// the entity value libxml2 loses when librsvg abandons a document whose
// entities expand too far (the hostile-SVG test). Not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:xmlParseEntityValue\n";
}

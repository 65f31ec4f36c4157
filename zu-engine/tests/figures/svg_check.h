//===- svg_check.h - Checks every figure's SVG must pass, with libxml2 ----===//
//
// Parses a figure with libxml2 and checks what every figure must hold: one
// svg root, classes that the style sheet defines, and no "nan" or "inf" in
// a coordinate or path.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <set>
#include <vector>
#include <string>
#include <string_view>

#include "zu/figures/svg.h"

namespace zu::figures::testing {

struct SvgFacts {
  bool well_formed = false;
  std::string root;
  std::set<std::string> unknown_classes;
  std::set<std::string> bad_numbers;  // attribute values holding nan or inf
  std::multiset<std::string> elements;
  std::set<std::string> ids;
};

inline std::set<std::string> sheet_classes() {
  std::set<std::string> out;
  const std::string_view sheet = figure_style_sheet();
  for (std::size_t i = 0; i < sheet.size(); ++i) {
    if (sheet[i] != '.') continue;
    std::size_t j = i + 1;
    while (j < sheet.size() && sheet[j] != ',' && sheet[j] != '{') ++j;
    out.insert(std::string(sheet.substr(i + 1, j - i - 1)));
    if (j < sheet.size() && sheet[j] == '{') {
      const std::size_t end = sheet.find('}', j);
      i = end;
    }
  }
  out.insert("zup");  // the root's own class
  return out;
}

inline void walk(xmlNode* n, SvgFacts& f, const std::set<std::string>& classes) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    f.elements.insert(reinterpret_cast<const char*>(n->name));
    for (xmlAttr* a = n->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
      const std::string name = reinterpret_cast<const char*>(a->name);
      const std::string value = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
      if (name == "class" && !classes.count(value)) f.unknown_classes.insert(value);
      if (name == "id") f.ids.insert(value);
      static const std::set<std::string> kGeometry = {"x", "y", "x1", "x2", "y1", "y2", "cx", "cy", "r",
                                                      "width", "height", "d", "transform", "viewBox"};
      if (kGeometry.count(name)) {
        std::string low;
        for (char c : value) low += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (low.find("nan") != std::string::npos || low.find("inf") != std::string::npos)
          f.bad_numbers.insert(name + "=" + value);
      }
    }
    walk(n->children, f, classes);
  }
}

inline SvgFacts parse_svg(std::string_view text) {
  SvgFacts f;
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "figure.svg", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return f;
  f.well_formed = true;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root) f.root = reinterpret_cast<const char*>(root->name);
  walk(root, f, sheet_classes());
  xmlFreeDoc(doc);
  return f;
}

// Every element of a document in document order, with its attributes and
// its own text, for the structural checks of whole figures.
struct SvgElement {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::string text;
  std::string attr(const std::string& key) const {
    const auto it = attrs.find(key);
    return it == attrs.end() ? std::string() : it->second;
  }
};

inline void collect(xmlNode* n, std::vector<SvgElement>& out) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    SvgElement e;
    e.name = reinterpret_cast<const char*>(n->name);
    for (xmlAttr* a = n->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
      e.attrs[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
    }
    for (xmlNode* c = n->children; c; c = c->next)
      if (c->type == XML_TEXT_NODE && c->content) e.text += reinterpret_cast<const char*>(c->content);
    out.push_back(std::move(e));
    collect(n->children, out);
  }
}

// The elements of a document; empty when it does not parse.
inline std::vector<SvgElement> svg_elements(std::string_view text) {
  std::vector<SvgElement> out;
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "figure.svg", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return out;
  collect(xmlDocGetRootElement(doc), out);
  xmlFreeDoc(doc);
  return out;
}

// The elements of a body as the generic figure document wraps it, which must
// be a sound figure: well formed, known classes, no nan or inf.
inline std::vector<SvgElement> body_elements(std::string_view body, bool* sound = nullptr) {
  const std::string doc = svg_document("zur-t-1", 340, "t", "d", body);
  const SvgFacts f = parse_svg(doc);
  if (sound) *sound = f.well_formed && f.unknown_classes.empty() && f.bad_numbers.empty();
  return svg_elements(doc);
}

// The elements of one name and class, in order.
inline std::vector<SvgElement> with_class(const std::vector<SvgElement>& all, const std::string& name,
                                          const std::string& cls) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : all)
    if (e.name == name && e.attr("class") == cls) out.push_back(e);
  return out;
}

} // namespace zu::figures::testing

// Short constructors for the painters' shape tables, so each table row reads
// like the figure it draws. Internal to the theme module.
#pragma once

#include <initializer_list>

#include "theme/painting.h"

namespace halvorine::shapes {

inline Shape open_line(std::initializer_list<ImVec2> points, float width, Rgb colour) {
    return {ShapeKind::OpenLine, points, 0.0f, width, colour};
}
inline Shape segment(ImVec2 a, ImVec2 b, float width, Rgb colour) {
    return {ShapeKind::Segment, {a, b}, 0.0f, width, colour};
}
inline Shape outline_rect(ImVec2 a, ImVec2 b, float radius, float width, Rgb colour) {
    return {ShapeKind::OutlineRect, {a, b}, radius, width, colour};
}
inline Shape filled_rect(ImVec2 a, ImVec2 b, float radius, Rgb colour) {
    return {ShapeKind::FilledRect, {a, b}, radius, 0.0f, colour};
}
inline Shape filled_circle(ImVec2 centre, float radius, Rgb colour) {
    return {ShapeKind::FilledCircle, {centre}, radius, 0.0f, colour};
}
inline Shape circle_outline(ImVec2 centre, float radius, float width, Rgb colour) {
    return {ShapeKind::CircleOutline, {centre}, radius, width, colour};
}
inline Shape filled_polygon(std::initializer_list<ImVec2> points, Rgb colour) {
    return {ShapeKind::FilledPolygon, points, 0.0f, 0.0f, colour};
}

}  // namespace halvorine::shapes

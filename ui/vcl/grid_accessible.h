// The grid as Microsoft Active Accessibility shows it to a screen reader. The
// grid draws its cells itself, so without this a reader sees an empty window.
//
// The grid's client object (OBJID_CLIENT) is a table of rows of cells, each
// cell named by its text (grid_access_tree.h, which also gives the child
// ids). Rows and cells are accessible objects of their own, made by hand
// over COM when a client asks for one and gone when it lets go: nothing is
// built per row, so a grid of a hundred thousand rows costs what a grid of
// four does.
//
// Every call comes on the thread that owns the grid's window (clients in
// other processes reach it through COM, which calls on that thread).
#pragma once

#include "ui/vcl/grid_access_tree.h"
#include "ui/vcl/grid_model.h"
#include "ui/vcl/grid_viewport.h"

#include <windows.h>

namespace vcl {

class GridAccessLink;

class GridAccessibility {
 public:
  // The model and the viewport must outlive this object, or its Disconnect().
  GridAccessibility(const GridModel& model, const GridViewport& view)
      : model_(model), view_(view) {}
  ~GridAccessibility() { Disconnect(); }
  GridAccessibility(const GridAccessibility&) = delete;
  GridAccessibility& operator=(const GridAccessibility&) = delete;

  // The answer to WM_GETOBJECT for OBJID_CLIENT: LresultFromObject of a new
  // table object describing the grid in `window`. 0 once disconnected, or if
  // the object could not be handed over; the system then offers its own.
  LRESULT Answer(HWND window, WPARAM wp);

  // From now on every object handed out answers CO_E_OBJNOTCONNECTED, as a
  // client may hold one for as long as it likes. Called when the grid's
  // window is destroyed; calls after the first do nothing.
  void Disconnect();

  // Tells clients (SetWinEventHook) what a move of the current cell or the
  // selection did: EVENT_OBJECT_SELECTION with the cell when the selection
  // became one cell, EVENT_OBJECT_SELECTIONWITHIN on the table when it became
  // a range; then EVENT_OBJECT_FOCUS with the current cell when that moved
  // while `window` has the keyboard focus.
  void Announce(HWND window, GridCoord currentBefore, const GridRect& selectionBefore) const;
  // EVENT_OBJECT_FOCUS with the current cell, for when the grid gains the
  // keyboard focus.
  void AnnounceFocus(HWND window) const;

 private:
  const GridModel& model_;
  const GridViewport& view_;
  GridAccessLink* link_ = nullptr;  // shared with the objects handed out
  bool comInitialized_ = false;
  bool disconnected_ = false;
};

}  // namespace vcl

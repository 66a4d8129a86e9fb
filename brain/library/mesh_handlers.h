#pragma once
// The instructions that edit the meshes of visuals while the project runs, and the device's
// drawing modes. A vertex is numbered from 0 across all the meshes of the frame a visual (or x
// visual) element shows now, mesh after mesh. Positions are in position units (512000 per
// metre) in the element's own axes; normals and texture coordinates in 1/512 (512 is 1.0, for
// texture coordinates the texture's whole width or height).
//
// An element that is not a visual or x visual, a loose-frame handle, a vertex number out of
// range or a buffer handle that names nothing changes nothing and answers 0.

#include "brain/library/library_binding.h"

namespace quarn::handlers {

// The number of vertices of the frame e shows now.
int32_t vertices(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Vertex positions from vertex `first` on into (out of) the buffer h, three elements (x, y, z)
// each, as many as the buffer holds and the frame has: the number of vertices copied.
int32_t verticesGet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t);
int32_t verticesSet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t);
// Coordinate `axis` (0 x, 1 y, 2 z) of vertex v.
int32_t vertexPos(Engine* engine, int32_t e, int32_t v, int32_t axis, int32_t, int32_t);
int32_t vertexPosSet(Engine* engine, int32_t e, int32_t v, int32_t x, int32_t y, int32_t z);
int32_t vertexPosAdd(Engine* engine, int32_t e, int32_t v, int32_t x, int32_t y, int32_t z);
// Texture coordinates of vertex v (every face corner at it).
int32_t vertexU(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t vertexV(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t vertexUvSet(Engine* engine, int32_t e, int32_t v, int32_t u, int32_t w, int32_t);
// Adds to the coordinates of n vertices from v on (one when n is below 1).
int32_t vertexUvAdd(Engine* engine, int32_t e, int32_t v, int32_t u, int32_t w, int32_t n);
// Every visual of the scene lit by its faces again, forgetting normals brains gave.
int32_t normals(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// Vertex normals from vertex `first` on into (out of) buffer h, as verticesGet.
int32_t normalsGet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t);
int32_t normalsSet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t);
// e's normals computed again from its faces, smooth across split vertices.
int32_t normalsOptimize(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Every frame of e's animation made ready for the device at the next draw.
int32_t renderingOptimize(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The meshes of every frame of e that draw alike joined into one.
int32_t stateChangeOptimize(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// e's frames drawn with the world (0) or after it with the sorted root (1).
int32_t hSortModeSet(Engine* engine, int32_t e, int32_t mode, int32_t, int32_t, int32_t);
int32_t antialiasSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
// Depth test and depth write: 0 off, 1 on, any other value leaves that one as it is.
int32_t zbufferModeSet(Engine* engine, int32_t test, int32_t write, int32_t, int32_t, int32_t);
// Draws and shows the frame now, as the frame loop does after the brains.
int32_t render(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kMeshBindings[] = {
    bind<&vertices>("vertices"),
    bind<&verticesGet>("vertices_get"),
    bind<&verticesSet>("vertices_set"),
    bind<&vertexPos>("vertex_pos"),
    bind<&vertexPosSet>("vertex_pos_set"),
    bind<&vertexPosAdd>("vertex_pos_add"),
    bind<&vertexU>("vertex_u"),
    bind<&vertexV>("vertex_v"),
    bind<&vertexUvSet>("vertex_uv_set"),
    bind<&vertexUvAdd>("vertex_uv_add"),
    bind<&normals>("normals"),
    bind<&normalsGet>("normals_get"),
    bind<&normalsSet>("normals_set"),
    bind<&normalsOptimize>("normals_optimize"),
    bind<&renderingOptimize>("rendering_optimize"),
    bind<&stateChangeOptimize>("state_change_optimize"),
    bind<&hSortModeSet>("h_sort_mode_set"),
    bind<&antialiasSet>("antialias_set"),
    bind<&zbufferModeSet>("zbuffer_mode_set"),
    bind<&render>("render"),
};

}  // namespace quarn::handlers

#pragma once

#include <string>

class MapPath;

// A path finder over the road graph.
class Finder {
public:
    virtual ~Finder() = default;
    // Searches from the vertex with the id; results stay in the finder and in the vertices' costs.
    virtual void execute(const MapPath& path, const std::string& startId) = 0;
};

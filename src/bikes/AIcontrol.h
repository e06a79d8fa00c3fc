#pragma once
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

// The rival rider's controller. Registered by the rival's spawner, in races only.
class AIcontrol : public Behaviour, public Rivalstate {
public:
    static inline Ref<AIcontrol> Obj;

};

}  // namespace lw

// The source registry as its users see it: frame slots by source id, the active source, and the active
// picture fetched at the output size. Operations keep this order.
#pragma once

class CSourceAgent;

class ISourceAgentCenter {
public:
    virtual CSourceAgent* CreateAgent(int id, int width, int height) = 0;
    virtual void DestroyAgent(int id) = 0;
    virtual int SetActive(int id) = 0;
    virtual int GetActive() = 0;
    virtual int GetFrame(int id, int width, int height, unsigned char* buffer, int length) = 0;

protected:
    ~ISourceAgentCenter() = default;
};

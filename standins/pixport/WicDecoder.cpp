/*
 * Decodes through a chain of COM objects: the factory makes a stream over the caller's bytes, a
 * decoder reads the stream, and a converter turns its first frame into 32-bit BGRA. CopyFrame then
 * pulls the pixels through that chain into the image and swaps them to RGBA. COM is held around
 * the whole of it.
 */
#include "standins/pixport/WicDecoder.h"

#include <windows.h>
#include <wincodec.h>

namespace pixport {
namespace {

template <class T>
void Release(T*& object) {
  if (object) object->Release();
  object = NULL;
}

// COM for the calling thread, for as long as the decode runs; a thread
// that has it already keeps its own.
class CComScope {
 public:
  CComScope() : m_result(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)) {}
  ~CComScope() {
    // A success code, S_FALSE included, has to be balanced by one CoUninitialize.
    // RPC_E_CHANGED_MODE took no reference, so nothing is given back for it, though COM is usable.
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

 private:
  HRESULT m_result;
};

// The frame must already be 32 bits a pixel, as the stride of width * 4 relies on it.
bool CopyFrame(IWICBitmapSource* frame, CDecodedImage& image) {
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height))) return false;
  if (!image.Allocate((int)width, (int)height)) return false;
  UINT stride = width * 4;
  if (FAILED(frame->CopyPixels(NULL, stride, (UINT)image.rgba.size(), &image.rgba[0]))) return false;
  // Straight BGRA from the component; the module keeps RGBA.
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    uint8_t blue = image.rgba[i];
    image.rgba[i] = image.rgba[i + 2];
    image.rgba[i + 2] = blue;
  }
  return true;
}

}  // namespace

bool DecodeWithWic(const uint8_t* data, size_t size, CDecodedImage& image) {
  if (data == NULL || size == 0 || size > 0x7FFFFFFF) return false;
  CComScope com;
  if (!com.Usable()) return false;
  IWICImagingFactory* factory = NULL;
  IWICStream* stream = NULL;
  IWICBitmapDecoder* decoder = NULL;
  IWICBitmapFrameDecode* frame = NULL;
  IWICFormatConverter* converted = NULL;
  // The first failure ends the chain and leaves the later pointers null, which Release passes
  // over. The stream reads the caller's memory in place, so data must stay valid until the stream
  // is released.
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, (void**)&factory)) &&
            SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromMemory((BYTE*)data, (DWORD)size)) &&
            SUCCEEDED(factory->CreateDecoderFromStream(stream, NULL, WICDecodeMetadataCacheOnDemand,
                                                       &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converted)) &&
            SUCCEEDED(converted->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                            NULL, 0.0, WICBitmapPaletteTypeCustom)) &&
            CopyFrame(converted, image);
  // All are released here, before com leaves scope and may shut COM down.
  Release(converted);
  Release(frame);
  Release(decoder);
  Release(stream);
  Release(factory);
  return ok;
}

}  // namespace pixport

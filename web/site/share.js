// A program in the page's address: "#p=" and the source deflated, in base64url, then "&n=" and
// its name. It needs no server: a page opened from disk shares and opens such links too.
'use strict';

const KyrShare = (() => {
  const through = async (bytes, stream) =>
    new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());

  function toBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  // The page's address with the program in it.
  async function address(page, text, name) {
    const packed = await through(new TextEncoder().encode(text), new CompressionStream('deflate'));
    return `${page.split('#')[0]}#p=${toBase64url(packed)}&n=${encodeURIComponent(name)}`;
  }

  // {text, name} from an address's "#p=...", or null where it holds none.
  async function read(hash) {
    const fields = new URLSearchParams(hash.replace(/^#/, ''));
    const packed = fields.get('p');
    if (!packed) return null;
    const bytes = await through(fromBase64url(packed), new DecompressionStream('deflate'));
    return { text: new TextDecoder().decode(bytes), name: fields.get('n') || 'compartido.asm' };
  }

  return { address, read };
})();

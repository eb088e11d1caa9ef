import { describe, expect, it } from 'vitest';

import { multipartBody } from './multipartBody';

async function readBack(form: FormData): Promise<FormData> {
  const { blob, contentType } = multipartBody(form);
  return new Response(blob, { headers: { 'content-type': contentType } }).formData();
}

describe('multipart bodies', () => {
  it('reads back as the same fields and files', async () => {
    const bytes = new Uint8Array([0, 1, 2, 253, 254, 255, 13, 10]);
    const form = new FormData();
    form.append('name', 'PDF Toolkit');
    form.append('metadata', '{"market":{"id":"pdf"}}');
    form.append('original_file', new Blob([bytes], { type: 'application/gzip' }), 'pdf-toolkit.tar.gz');
    form.append('original_file', new Blob(['x']), 'untyped.bin');
    const back = await readBack(form);
    expect(back.get('name')).toBe('PDF Toolkit');
    expect(back.get('metadata')).toBe('{"market":{"id":"pdf"}}');
    const [typed, untyped] = back.getAll('original_file') as File[];
    expect([typed?.name, typed?.type, untyped?.name, untyped?.type]).toEqual(['pdf-toolkit.tar.gz', 'application/gzip', 'untyped.bin', 'application/octet-stream']);
    expect(new Uint8Array(await typed!.arrayBuffer())).toEqual(bytes);
  });

  it.each([
    ['a quote in a name', 'na"me', 'v', 'name="na%22me"'],
    ['a line break in a name', 'a\r\nb', 'v', 'name="a%0D%0Ab"'],
    ['bare line breaks in a value', 'n', 'one\ntwo\rthree', 'one\r\ntwo\r\nthree'],
  ])('escapes %s', async (_case, name, value, expected) => {
    const form = new FormData();
    form.append(name, value);
    const { blob } = multipartBody(form, 'B');
    expect(await blob.text()).toContain(expected);
  });

  it('ends with the closing boundary and names it in the content type', async () => {
    const { blob, contentType } = multipartBody(new FormData(), 'B');
    expect(contentType).toBe('multipart/form-data; boundary=B');
    expect(await blob.text()).toBe('--B--\r\n');
  });
});

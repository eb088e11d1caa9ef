// A form as the multipart body a browser sends for it, built here rather than by the web view:
// the body of a form holding files must be read back before it crosses to the shell, and not
// every web view reads a request's form body back. The encoding follows the HTML form rules.

/** Names and file names keep to one header line: line breaks and quotes are escaped. */
function escapeName(value: string): string {
  return value.replace(/\r/g, '%0D').replace(/\n/g, '%0A').replace(/"/g, '%22');
}

function randomBoundary(): string {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return `----KephFormBoundary${Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('')}`;
}

export interface MultipartBody {
  blob: Blob;
  contentType: string;
}

export function multipartBody(form: FormData, boundary: string = randomBoundary()): MultipartBody {
  const parts: BlobPart[] = [];
  for (const [name, value] of form) {
    const disposition = `Content-Disposition: form-data; name="${escapeName(name)}"`;
    if (typeof value === 'string') {
      parts.push(`--${boundary}\r\n${disposition}\r\n\r\n${value.replace(/\r\n|\r|\n/g, '\r\n')}\r\n`);
    } else {
      parts.push(`--${boundary}\r\n${disposition}; filename="${escapeName(value.name)}"\r\nContent-Type: ${value.type || 'application/octet-stream'}\r\n\r\n`, value, '\r\n');
    }
  }
  parts.push(`--${boundary}--\r\n`);
  return { blob: new Blob(parts), contentType: `multipart/form-data; boundary=${boundary}` };
}
